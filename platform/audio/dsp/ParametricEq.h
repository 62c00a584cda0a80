#pragma once

#include "platform/audio/dsp/Biquad.h"
#include "platform/audio/dsp/Smoothing.h"

#include <array>

namespace platform::audio::dsp {

struct ParametricEqParams {
    double centreHz = 8000.0;         // 80 .. 16000
    double bandwidthSemitones = 12.0; // 1 .. 36
    double gainDb = 0.0;              // -15 .. 15
};

// One peaking band on both channels of an interleaved stereo block.
class ParametricEq {
public:
    void prepare(double sampleRate);
    void reset();
    // Before the first block after prepare() or reset() the settings take effect at
    // once; later they glide.
    void setParameters(const ParametricEqParams& params);
    const ParametricEqParams& parameters() const { return params_; }
    void process(float* stereo, int frames);
    // a.process(stereo) then b.process(stereo) with the same results; where neither glides
    // nor is flat the two run frame by frame in one pass.
    static void processInSeries(ParametricEq& a, ParametricEq& b, float* stereo, int frames);

private:
    void updateCoefficients();
    // Settled on a gain other than 0: process() filters every frame with fixed coefficients.
    bool isSteadyAndShaping() const;

    ParametricEqParams params_;
    bool started_ = false; // a block ran since the last reset
    double sampleRate_ = 44100.0;
    SmoothedValue log2Centre_;
    SmoothedValue bandwidthOctaves_;
    SmoothedValue gainDb_;
    BiquadCoefficients coefficients_;
    std::array<BiquadState, 2> state_;
};

} // namespace platform::audio::dsp
