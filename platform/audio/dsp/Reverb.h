#pragma once

#include "platform/audio/dsp/Smoothing.h"

#include <array>
#include <cstddef>
#include <vector>

namespace platform::audio::dsp {

struct ReverbParams {
    double inputGainDb = 0.0;     // -96 .. 0
    double reverbMixDb = 0.0;     // -96 .. 0; 0 is all reverb, no direct sound
    double reverbTimeMs = 1000.0; // 0.001 .. 3000, time for the tail to fall by 60 dB
    double highFreqRatio = 0.001; // 0.001 .. 0.999, high-band decay time / reverb time
};

// Feedback delay network: eight delay lines mixed by an orthogonal matrix. Each line
// splits its output at a crossover into a low and a high band and gives each band the
// loss per pass that makes it fall by 60 dB in the reverb time (low band) or in the
// high-frequency ratio times the reverb time (high band).
class Reverb {
public:
    static constexpr int kLines = 8;

    void prepare(double sampleRate);
    void reset();
    void setParameters(const ReverbParams& params);
    const ReverbParams& parameters() const { return params_; }
    void process(float* stereo, int frames);

private:
    struct Line {
        std::vector<float> buffer;
        std::size_t position = 0;
        double lowGain = 0.0;  // per pass, below the crossover
        double highGain = 0.0; // per pass, above it
        double lowBand = 0.0;  // crossover state
    };
    void updateDamping();

    ReverbParams params_;
    double sampleRate_ = 44100.0;
    SmoothedValue inputGain_;
    SmoothedValue wet_;
    SmoothedValue dry_;
    SmoothedValue log2Time_;
    SmoothedValue highFreqRatio_;
    double wetNormal_ = 1.0;
    double crossover_ = 0.0; // one-pole coefficient
    std::array<Line, kLines> lines_;
};

} // namespace platform::audio::dsp
