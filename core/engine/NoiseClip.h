#pragma once

#include <memory>
#include <string>
#include <vector>

// A looping clip decoded once into memory at an engine rate and shared by every noise
// generator that plays it, so that no segment start decodes a file on the mixer thread.
class CNoiseClip {
public:
    // The clip of path at rate, decoded on first use; null when the file cannot be read.
    static std::shared_ptr<const CNoiseClip> get(const std::string& path, unsigned rate);

    std::size_t frames() const { return samples_.size() / 2; }
    // Frame index of the loop (index < frames()).
    const float* frame(std::size_t index) const { return samples_.data() + 2 * index; }

private:
    bool load(const std::string& path, unsigned rate);

    std::vector<float> samples_; // stereo interleaved
};
