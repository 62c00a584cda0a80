#pragma once

#include <cstddef>
#include <cstdint>

// The innermost loops of the span renderer and of the encoder's conversion, written so that
// the compiler runs two or more samples per instruction on any x86-64 processor while every
// sample gets exactly the arithmetic of the loop that takes one sample at a time: the
// results are the same bit for bit.
namespace spans {

inline constexpr int kMaxPartials = 11;

// Phasors of a tone's partials, each 0.9 times as loud as the one below.
struct PhasorBank {
    int partials = 0;
    double re[kMaxPartials] = {};
    double im[kMaxPartials] = {};
    double stepRe[kMaxPartials] = {};
    double stepIm[kMaxPartials] = {};
};

// The weighted mean of the partials' values, in two running sums (even and odd partials).
double mixPartials(const double* values, int count);
// Turns every phasor on by its step, frame after frame, and writes the mean of their sines
// into every other float of out: one channel of stereo frames.
void rotatePhasors(PhasorBank& bank, float* out, unsigned frames);
// Both channels of stereo frames at once, each exactly as rotatePhasors gives it; the banks
// have as many partials. Runs four doubles per instruction where the processor has AVX2
// (chosen at run time), two otherwise.
void rotatePhasorPair(PhasorBank& left, PhasorBank& right, float* out, unsigned frames);
// rotatePhasorPair as it runs without AVX2, whatever the processor.
void rotatePhasorPairBaseline(PhasorBank& left, PhasorBank& right, float* out, unsigned frames);

// Level and panning of stereo frames: each sample times level, then times its channel's share.
void scaleStereo(float* frames, unsigned count, double level, double leftShare, double rightShare);
// out = a (1 - s) + b s, sample by sample.
void crossMix(float* out, const float* a, const float* b, std::size_t samples, double s);
// A lane into the mix: its samples copied (the first lane) or added, sample by sample; false
// when one of the lane's samples is not a finite number.
bool mixLane(float* mix, const float* lane, std::size_t samples, bool first);
// Stereo frames times a gain in doubles that runs in straight lines between gains[k], its
// value at frame k x kRampStepFrames, and gains[k + 1]: at frame i of a step
// gains[k] + (gains[k + 1] - gains[k]) / kRampStepFrames x i. gains holds a value for every
// step begun and the one after.
inline constexpr unsigned kRampStepFrames = 32;
void rampStereo(float* frames, unsigned count, const double* gains);
// Full scale to 16 bits, rounded to the nearest (ties to even) and clamped; NaN gives 0.
void toInt16(const float* in, std::int16_t* out, std::size_t samples);

} // namespace spans
