#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform::audio::dsp {

// Ring buffer of one channel, read at a fractional delay with linear interpolation.
class DelayLine {
public:
    // The only allocation; done while preparing.
    void prepare(std::size_t maxDelaySamples) {
        std::size_t size = 1;
        while (size < maxDelaySamples + 2) {
            size <<= 1;
        }
        buffer_.assign(size, 0.0f);
        mask_ = size - 1;
        write_ = 0;
    }
    void reset() {
        std::fill(buffer_.begin(), buffer_.end(), 0.0f);
        write_ = 0;
    }

    // Delay in samples, at least 1 (the sample written last).
    float read(double delay) const {
        const auto whole = static_cast<std::size_t>(delay);
        return between(buffer_[(write_ + 1 - whole) & mask_], buffer_[(write_ - whole) & mask_],
                       fractionOf(delay));
    }
    // read()'s arithmetic, for callers that fetch the neighbours themselves.
    static float fractionOf(double delay) {
        return static_cast<float>(delay - static_cast<double>(static_cast<std::size_t>(delay)));
    }
    static float between(float newer, float older, float fraction) {
        return newer + fraction * (older - newer);
    }
    // A whole delay: the same as read(double) without the interpolation.
    float readWhole(std::size_t delay) const { return buffer_[(write_ + 1 - delay) & mask_]; }
    // What readWhole(delay), readWhole(delay - 1) ... give now, oldest first; count <= delay.
    void readWholeRun(std::size_t delay, std::size_t count, float* out) const {
        const std::size_t first = (write_ + 1 - delay) & mask_;
        const std::size_t head = std::min(count, buffer_.size() - first);
        std::copy_n(buffer_.data() + first, head, out);
        std::copy_n(buffer_.data(), count - head, out + head);
    }
    void write(float sample) {
        write_ = (write_ + 1) & mask_;
        buffer_[write_] = sample;
    }
    // The same as write() of each sample in turn; count at most the ring's size.
    void writeRun(const float* samples, std::size_t count) {
        const std::size_t first = (write_ + 1) & mask_;
        const std::size_t head = std::min(count, buffer_.size() - first);
        std::copy_n(samples, head, buffer_.data() + first);
        std::copy_n(samples + head, count - head, buffer_.data());
        write_ = (write_ + count) & mask_;
    }
    // For reads done side by side elsewhere: the ring, its mask and where the last write went.
    const float* samples() const { return buffer_.data(); }
    std::size_t mask() const { return mask_; }
    std::size_t lastWritten() const { return write_; }
    // Largest delay that read() accepts.
    double capacity() const { return static_cast<double>(mask_ - 1); }

private:
    std::vector<float> buffer_;
    std::size_t mask_ = 0;
    std::size_t write_ = 0;
};

} // namespace platform::audio::dsp
