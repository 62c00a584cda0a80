#pragma once

#include <cstdint>

namespace platform::audio {

// Versions of the layer's four parts; the high 16 bits hold major and minor (0x0204).
struct AudioVersions {
    std::uint32_t core;
    std::uint32_t effects;
    std::uint32_t encoder;
    std::uint32_t mixer;
};

inline constexpr std::uint32_t kAudioLayerVersion = 0x02040000;

inline AudioVersions getAudioVersions() {
    return {kAudioLayerVersion, kAudioLayerVersion, kAudioLayerVersion, kAudioLayerVersion};
}

} // namespace platform::audio
