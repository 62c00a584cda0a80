#pragma once

#include <memory>
#include <string>
#include <vector>

// A short sound file decoded once into memory at an engine rate and shared by every
// generator that plays it, so that playing it again (a loop, a heartbeat, a prompt) never
// opens or decodes the file on the mixer thread.
class CSoundClip {
public:
    // The clip of path at rate, decoded on first use and again when the file changed; null
    // when the file cannot be read.
    static std::shared_ptr<const CSoundClip> get(const std::string& path, unsigned rate);

    std::size_t frames() const { return samples_.size() / 2; }
    // Frame index of the clip (index < frames()).
    const float* frame(std::size_t index) const { return samples_.data() + 2 * index; }

private:
    bool load(const std::string& path, unsigned rate);

    std::vector<float> samples_; // stereo interleaved
};
