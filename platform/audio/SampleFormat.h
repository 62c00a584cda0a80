#pragma once

#include <cstddef>

namespace platform::audio {

// Interleaved sample formats that streams carry.
enum class SampleFormat { Int16, Float32 };

constexpr std::size_t bytesPerSample(SampleFormat format) {
    return format == SampleFormat::Float32 ? 4 : 2;
}

struct StreamFormat {
    unsigned rate = 44100;
    unsigned channels = 2;
    SampleFormat sample = SampleFormat::Float32;

    constexpr std::size_t bytesPerFrame() const { return channels * bytesPerSample(sample); }
    constexpr double bytesToSeconds(unsigned long long bytes) const {
        return static_cast<double>(bytes / bytesPerFrame()) / rate;
    }
    constexpr unsigned long long secondsToBytes(double seconds) const {
        return static_cast<unsigned long long>(seconds * rate) * bytesPerFrame();
    }
};

} // namespace platform::audio
