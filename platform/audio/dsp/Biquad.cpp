/*
 * Designs second-order filter sections and runs them over interleaved stereo float blocks. The
 * design functions turn a frequency, a width and, for peaking, a gain into coefficients divided by
 * a0. The block functions copy the scalar history of a left and a right state into vector lanes,
 * filter frame by frame in place, and copy the history back at the end. The arithmetic is in
 * double with one fixed order of operations, so that the scalar, two-lane and four-lane routes
 * agree. The four-lane route is picked at run time on processors with AVX2.
 */
#include "platform/audio/dsp/Biquad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::audio::dsp {
namespace {

double clampedOmega(double sampleRate, double hz) {
    const double limited = std::clamp(hz, 1.0, 0.49 * sampleRate);
    return 2.0 * std::numbers::pi * limited / sampleRate;
}

// Bandwidth between the -3 dB points (pass filters) or the half-gain points (peaking),
// corrected for the bilinear warping.
double alphaFromBandwidth(double omega, double bandwidthOctaves) {
    const double s = std::sin(omega);
    // omega / s is the warping correction: close to 1 at low frequencies, pi / 2 at a quarter of
    // the sample rate, and larger still towards half the rate.
    return s * std::sinh(std::numbers::ln2 / 2.0 * bandwidthOctaves * omega / s);
}

// A bandwidth of 0 or less selects q. The floor on q keeps the division finite when q is zero or
// negative. At a quarter of the sample rate q = 0.7071 gives alpha = 1 / 1.4142 = 0.7071.
double alphaFor(double omega, double bandwidthOctaves, double q) {
    if (bandwidthOctaves > 0.0) {
        return alphaFromBandwidth(omega, bandwidthOctaves);
    }
    return std::sin(omega) / (2.0 * std::max(q, 1e-3));
}

BiquadCoefficients normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

} // namespace

BiquadCoefficients peakingCoefficients(double sampleRate, double centreHz, double bandwidthOctaves,
                                       double gainDb) {
    const double omega = clampedOmega(sampleRate, centreHz);
    // There is no q to fall back on here, so a bandwidth of 0 or less becomes a very narrow peak
    // and alpha stays above 0.
    const double alpha = alphaFromBandwidth(omega, std::max(bandwidthOctaves, 1e-3));
    // Square root of the linear gain, hence 40 and not 20: at the centre the response is (alpha *
    // a) / (alpha / a), which is a squared. For +12 dB a is about 1.995 and the centre gain about
    // 3.98. At 0 dB a is 1, numerator and denominator match, and the section is the identity.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double cosine = std::cos(omega);
    return normalised(1.0 + alpha * a, -2.0 * cosine, 1.0 - alpha * a, 1.0 + alpha / a,
                      -2.0 * cosine, 1.0 - alpha / a);
}

BiquadCoefficients lowPassCoefficients(double sampleRate, double cutoffHz, double bandwidthOctaves,
                                       double q) {
    const double omega = clampedOmega(sampleRate, cutoffHz);
    const double alpha = alphaFor(omega, bandwidthOctaves, q);
    const double cosine = std::cos(omega);
    // At 0 Hz numerator and denominator both sum to 2 - 2 * cosine, a gain of 1; at half the
    // sample rate the numerator cancels to 0.
    return normalised((1.0 - cosine) / 2.0, 1.0 - cosine, (1.0 - cosine) / 2.0, 1.0 + alpha,
                      -2.0 * cosine, 1.0 - alpha);
}

BiquadCoefficients highPassCoefficients(double sampleRate, double cutoffHz, double bandwidthOctaves,
                                        double q) {
    const double omega = clampedOmega(sampleRate, cutoffHz);
    const double alpha = alphaFor(omega, bandwidthOctaves, q);
    const double cosine = std::cos(omega);
    // The low-pass mirrored: the numerator cancels at 0 Hz and the gain is 1 at half the sample
    // rate.
    return normalised((1.0 + cosine) / 2.0, -(1.0 + cosine), (1.0 + cosine) / 2.0, 1.0 + alpha,
                      -2.0 * cosine, 1.0 - alpha);
}

namespace {

// Two doubles per instruction: the SSE2 of every x86-64 processor.
using Doubles = double __attribute__((vector_size(16)));
using Floats = float __attribute__((vector_size(8)));

// One channel pair's state in two registers' lanes, with its coefficients.
struct StereoSection {
    Doubles x1, x2, y1, y2;
    BiquadCoefficients c;

    // Filters one frame in place, left in lane 0 and right in lane 1. The sum is grouped as in
    // BiquadState::process(); regrouping it would change the rounding and the two would no longer
    // agree.
    void step(float* frame) {
        Floats in;
        std::memcpy(&in, frame, sizeof in);
        const Doubles x = __builtin_convertvector(in, Doubles);
        const Doubles y = (c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a2 * y2) - c.a1 * y1;
        // The older slot is filled first: overwriting x1 before it moved to x2 would lose a sample
        // of history.
        x2 = x1;
        x1 = x;
        y2 = y1;
        // The history keeps y in double. Only the copy written to the frame is rounded to float,
        // so that rounding does not enter this section's own recursion.
        y1 = y;
        const Floats out = __builtin_convertvector(y, Floats);
        std::memcpy(frame, &out, sizeof out);
    }
};

} // namespace

// Nested in BiquadState to reach its private history. Between load() and store() the section holds
// the live history and the BiquadState objects are out of date.
struct BiquadState::Pair {
    static StereoSection load(const BiquadState& left, const BiquadState& right,
                              const BiquadCoefficients& c) {
        StereoSection section;
        section.x1 = Doubles{left.x1_, right.x1_};
        section.x2 = Doubles{left.x2_, right.x2_};
        section.y1 = Doubles{left.y1_, right.y1_};
        section.y2 = Doubles{left.y2_, right.y2_};
        section.c = c;
        return section;
    }
    static void store(const StereoSection& section, BiquadState& left, BiquadState& right) {
        left.x1_ = section.x1[0];
        right.x1_ = section.x1[1];
        left.x2_ = section.x2[0];
        right.x2_ = section.x2[1];
        left.y1_ = section.y1[0];
        right.y1_ = section.y1[1];
        left.y2_ = section.y2[0];
        right.y2_ = section.y2[1];
    }
};

// The second section reads the frame the first has just written, already rounded to float, as a
// separate second pass would. The a and b states have to be distinct objects: all are loaded
// before the loop, so with shared ones the second store would overwrite the first.
void BiquadState::processStereoInSeries(BiquadState& aLeft, BiquadState& aRight,
                                        const BiquadCoefficients& ca, BiquadState& bLeft,
                                        BiquadState& bRight, const BiquadCoefficients& cb,
                                        float* stereo, int frames) {
    StereoSection first = Pair::load(aLeft, aRight, ca);
    StereoSection second = Pair::load(bLeft, bRight, cb);
    for (int i = 0; i < frames; ++i) {
        first.step(stereo + 2 * i);
        second.step(stereo + 2 * i);
    }
    Pair::store(first, aLeft, aRight);
    Pair::store(second, bLeft, bRight);
}

void BiquadState::processStereo(BiquadState& left, BiquadState& right, const BiquadCoefficients& c,
                                float* stereo, int frames) {
    StereoSection section = Pair::load(left, right, c);
    for (int i = 0; i < frames; ++i) {
        section.step(stereo + 2 * i);
    }
    Pair::store(section, left, right);
}

namespace {

void processTwoBaseline(StereoSection& first, float* blockA, StereoSection& second, float* blockB,
                        int frames) {
    for (int i = 0; i < frames; ++i) {
        first.step(blockA + 2 * i);
        second.step(blockB + 2 * i);
    }
}

#if defined(__x86_64__)
// Where the processor has AVX2 both sections share a register: lanes 0 and 1 hold block a's
// channels, lanes 2 and 3 block b's, each with the arithmetic of StereoSection::step (built
// without contraction into fused multiply-adds).
using Doubles4 = double __attribute__((vector_size(32)));

// May be called only where AVX2 was detected, as it is built with those instructions whatever the
// rest of the program targets.
__attribute__((target("avx2"))) void processTwoWide(StereoSection& first, float* blockA,
                                                    StereoSection& second, float* blockB,
                                                    int frames) {
    // Lanes 0 and 1 from the first section, 2 and 3 from the second (no helper: a vector of
    // four doubles cannot cross a call outside AVX code).
    const Doubles4 b0 = {first.c.b0, first.c.b0, second.c.b0, second.c.b0};
    const Doubles4 b1 = {first.c.b1, first.c.b1, second.c.b1, second.c.b1};
    const Doubles4 b2 = {first.c.b2, first.c.b2, second.c.b2, second.c.b2};
    const Doubles4 a1 = {first.c.a1, first.c.a1, second.c.a1, second.c.a1};
    const Doubles4 a2 = {first.c.a2, first.c.a2, second.c.a2, second.c.a2};
    Doubles4 x1 = {first.x1[0], first.x1[1], second.x1[0], second.x1[1]};
    Doubles4 x2 = {first.x2[0], first.x2[1], second.x2[0], second.x2[1]};
    Doubles4 y1 = {first.y1[0], first.y1[1], second.y1[0], second.y1[1]};
    Doubles4 y2 = {first.y2[0], first.y2[1], second.y2[0], second.y2[1]};
    // Two frames an iteration: the history then moves without copies between registers.
#pragma GCC unroll 2
    for (int i = 0; i < frames; ++i) {
        // A frame of each block into one register's halves, by loads of their own: a frame
        // stored and read back as one wider load would wait for the stores.
        const __m128d frames2 =
            _mm_loadh_pd(_mm_load_sd(reinterpret_cast<const double*>(blockA + 2 * i)),
                         reinterpret_cast<const double*>(blockB + 2 * i));
        // Widened to double the lanes are a left, a right, b left, b right, the order used for the
        // coefficients and the history above.
        const Doubles4 x = _mm256_cvtps_pd(_mm_castpd_ps(frames2));
        const Doubles4 y = (b0 * x + b1 * x1 + b2 * x2 - a2 * y2) - a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        const __m128 out = _mm256_cvtpd_ps(y);
        // The low half returns to block a and the high half to block b, eight bytes each, so
        // neither store reaches past the current frame.
        _mm_storel_pi(reinterpret_cast<__m64*>(blockA + 2 * i), out);
        _mm_storeh_pi(reinterpret_cast<__m64*>(blockB + 2 * i), out);
    }
    first.x1 = Doubles{x1[0], x1[1]};
    first.x2 = Doubles{x2[0], x2[1]};
    first.y1 = Doubles{y1[0], y1[1]};
    first.y2 = Doubles{y2[0], y2[1]};
    second.x1 = Doubles{x1[2], x1[3]};
    second.x2 = Doubles{x2[2], x2[3]};
    second.y1 = Doubles{y1[2], y1[3]};
    second.y2 = Doubles{y2[2], y2[3]};
}
#endif

} // namespace

// The blocks must not overlap and the states must be distinct: the wide way reads a frame of both
// blocks before writing either, while the baseline way finishes a's frame first.
void BiquadState::processTwoStereo(BiquadState& aLeft, BiquadState& aRight,
                                   const BiquadCoefficients& ca, float* blockA, BiquadState& bLeft,
                                   BiquadState& bRight, const BiquadCoefficients& cb, float* blockB,
                                   int frames, Width width) {
    StereoSection first = Pair::load(aLeft, aRight, ca);
    StereoSection second = Pair::load(bLeft, bRight, cb);
#if defined(__x86_64__)
    // Asked once, on the first call, and remembered for the later ones.
    static const bool kWide = __builtin_cpu_supports("avx2");
    if (width == Width::Widest && kWide) {
        processTwoWide(first, blockA, second, blockB, frames);
    } else {
        processTwoBaseline(first, blockA, second, blockB, frames);
    }
#else
    static_cast<void>(width);
    processTwoBaseline(first, blockA, second, blockB, frames);
#endif
    Pair::store(first, aLeft, aRight);
    Pair::store(second, bLeft, bRight);
}

} // namespace platform::audio::dsp
