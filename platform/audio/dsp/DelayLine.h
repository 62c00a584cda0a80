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
        const float fraction = static_cast<float>(delay - static_cast<double>(whole));
        const float a = buffer_[(write_ + 1 - whole) & mask_];
        const float b = buffer_[(write_ - whole) & mask_];
        return a + fraction * (b - a);
    }
    // A whole delay: the same as read(double) without the interpolation.
    float readWhole(std::size_t delay) const { return buffer_[(write_ + 1 - delay) & mask_]; }
    void write(float sample) {
        write_ = (write_ + 1) & mask_;
        buffer_[write_] = sample;
    }
    // Largest delay that read() accepts.
    double capacity() const { return static_cast<double>(mask_ - 1); }

private:
    std::vector<float> buffer_;
    std::size_t mask_ = 0;
    std::size_t write_ = 0;
};

} // namespace platform::audio::dsp
