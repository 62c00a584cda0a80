#pragma once

#include "platform/audio/dsp/DelayLine.h"
#include "platform/audio/dsp/Smoothing.h"

#include <array>
#include <limits>

namespace platform::audio::dsp {

enum class ChorusWaveform { Triangle, Sine };

struct ChorusParams {
    double wetDryMix = 50.0;  // % wet, 0 .. 100
    double depth = 10.0;      // % of the delay swept by the oscillator, 0 .. 100
    double feedback = 25.0;   // %, -99 .. 99
    double frequencyHz = 1.1; // oscillator, 0 .. 10
    ChorusWaveform waveform = ChorusWaveform::Sine;
    double delayMs = 16.0;      // centre delay, 0 .. 20
    double phaseDegrees = 90.0; // right oscillator ahead of the left, -180 .. 180
};

// One modulated delay line per channel, mixed with the dry signal at equal power, so
// that the level stays about the same at any mix.
class Chorus {
public:
    static constexpr double kMaxDelayMs = 20.0;

    void prepare(double sampleRate);
    void reset();
    // Before the first block after prepare() or reset() the settings take effect at
    // once; later they glide.
    void setParameters(const ChorusParams& params);
    const ChorusParams& parameters() const { return params_; }
    // Widest reuses oscillator values and, with AVX2, runs a step's frames side by side
    // where no read sees a sample written in the step; Scalar is the reference it gives
    // the bits of.
    enum class Path { Widest, Scalar };
    void process(float* stereo, int frames, Path path = Path::Widest);

private:
    // One side's last oscillator value, keyed on its exact argument: a step ends where the
    // next one starts, so half the evaluations repeat.
    struct Remembered {
        double phase = std::numeric_limits<double>::quiet_NaN();
        double value = 0.0;
    };

    double oscillator(double phase) const;
    double oscillator(double phase, Remembered& last) const;

    ChorusParams params_;
    bool started_ = false; // a block ran since the last reset
    double sampleRate_ = 44100.0;
    SmoothedValue dry_;
    SmoothedValue wet_;
    SmoothedValue feedback_;
    SmoothedValue depth_;
    SmoothedValue delay_;                  // samples
    SmoothedValue phaseOffset_;            // cycles
    double phase_ = 0.0;                   // cycles, 0 .. 1
    std::array<Remembered, 2> remembered_; // left, right
    std::array<DelayLine, 2> lines_;
};

} // namespace platform::audio::dsp
