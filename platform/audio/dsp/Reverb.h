#pragma once

#include "platform/audio/dsp/Smoothing.h"

#include <array>
#include <cstddef>
#include <vector>

namespace platform::audio::dsp {

struct ReverbParams {
    double inputGainDb = 0.0;     // -96 .. 0
    double reverbMixDb = 0.0;     // -96 .. 0; 0 is all reverb, no dry signal
    double reverbTimeMs = 1000.0; // 0.001 .. 3000, time for the tail to fall by 60 dB
    double highFreqRatio = 0.001; // 0.001 .. 0.999, high-band decay time / reverb time
};

// Feedback delay network: eight delay lines mixed by an orthogonal matrix, fed through
// two all-pass diffusers per channel so that the tail starts dense. Each line
// splits its output at a crossover into a low and a high band and gives each band the
// loss per pass that makes it fall by 60 dB in the reverb time (low band) or in the
// high-frequency ratio times the reverb time (high band).
class Reverb {
public:
    static constexpr int kLines = 8;

    void prepare(double sampleRate);
    void reset();
    // Before the first block after prepare() or reset() the settings take effect at
    // once; later they glide.
    void setParameters(const ReverbParams& params);
    const ReverbParams& parameters() const { return params_; }
    // Widest runs, where the processor has AVX2, the eight lines side by side and the
    // diffusers eight frames side by side; else it runs as Scalar, one sample at a time:
    // the reference it gives the bits of.
    enum class Path { Widest, Scalar };
    void process(float* stereo, int frames, Path path = Path::Widest);

private:
    void updateDamping();

    ReverbParams params_;
    bool started_ = false; // a block ran since the last reset
    double sampleRate_ = 44100.0;
    SmoothedValue inputGain_;
    SmoothedValue wet_;
    SmoothedValue dry_;
    SmoothedValue log2Time_;
    SmoothedValue highFreqRatio_;
    double wetNormal_ = 1.0;
    float crossover_ = 0.0f; // one-pole coefficient
    // One ring per line, each ringMask_ + 1 samples, one after another in ring_; all are
    // written at one position, line l reads lengths_[l] samples back.
    std::vector<float> ring_;
    std::size_t ringMask_ = 0;
    std::size_t write_ = 0;
    std::array<std::size_t, kLines> lengths_{};
    std::array<float, kLines> lowGain_{};  // per pass, below the crossover
    std::array<float, kLines> highGain_{}; // per pass, above it
    std::array<float, kLines> lowBand_{};  // crossover state
    // Two all-pass diffusers per channel: left 0 and 1, right 2 and 3. Each has a ring of
    // diffuserMask_ + 1 samples, written at diffuserWrites_[d] and read diffuserLengths_[d]
    // samples back.
    std::array<std::vector<float>, 4> diffuserRings_;
    std::size_t diffuserMask_ = 0;
    std::array<std::size_t, 4> diffuserWrites_{};
    std::array<std::size_t, 4> diffuserLengths_{};
};

} // namespace platform::audio::dsp
