#pragma once

#include "platform/audio/dsp/Biquad.h"
#include "platform/audio/dsp/Smoothing.h"

#include <array>
#include <cstdint>

namespace platform::audio::dsp {

enum class PassType { LowPass, HighPass };

// Channel selection bits: bit 0 left, bit 1 right.
inline constexpr std::uint32_t kNoChannels = 0;
inline constexpr std::uint32_t kLeftChannel = 1u << 0;
inline constexpr std::uint32_t kRightChannel = 1u << 1;
inline constexpr std::uint32_t kAllChannels = 0xffffffffu;

struct BiquadFilterParams {
    PassType type = PassType::LowPass;
    double cutoffHz = 1000.0;
    double bandwidthOctaves = 0.0; // above 0: bandwidth between the -3 dB points; 0: use q
    double q = 0.7071067811865476;
    std::uint32_t channels = kAllChannels;
};

// A second-order high-pass or low-pass filter on the selected channels of an interleaved
// stereo block; channels that are not selected pass unchanged.
class BiquadFilter {
public:
    void prepare(double sampleRate);
    void reset();
    // Before the first block after prepare() or reset() the settings take effect at
    // once; later they glide.
    void setParameters(const BiquadFilterParams& params);
    const BiquadFilterParams& parameters() const { return params_; }
    void process(float* stereo, int frames);
    // a.process(blockA) and b.process(blockB) with the same results; where both filters are
    // steady on both channels their recursions run side by side in one pass.
    static void processSideBySide(BiquadFilter& a, float* blockA, BiquadFilter& b, float* blockB,
                                  int frames);

private:
    void updateCoefficients();
    // Nothing glides and both channels are wholly filtered: process() runs processStereo.
    bool isSteadyOnBothChannels() const;
    static double selected(std::uint32_t channels, int channel) {
        return (channels >> channel) & 1u ? 1.0 : 0.0;
    }

    BiquadFilterParams params_;
    bool started_ = false; // a block ran since the last reset
    double sampleRate_ = 44100.0;
    SmoothedValue log2Cutoff_;
    SmoothedValue bandwidthOctaves_;
    SmoothedValue q_;
    // Selecting or deselecting a channel cross-fades between dry and filtered.
    std::array<SmoothedValue, 2> weight_;
    BiquadCoefficients coefficients_;
    std::array<BiquadState, 2> state_;
};

} // namespace platform::audio::dsp
