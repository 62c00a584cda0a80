#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace platform::audio::dsp {

// Follows its target exponentially, so a parameter that jumps between blocks glides
// over a few milliseconds instead of clicking. Snaps once it is close enough.
class SmoothedValue {
public:
    void prepare(double sampleRate, double timeMs) {
        decayPerSample_ = std::exp(-1000.0 / (timeMs * sampleRate));
    }
    void setTarget(double value) { target_ = value; }
    void snap(double value) { current_ = target_ = value; }

    double target() const { return target_; }
    double current() const { return current_; }
    bool settled() const { return current_ == target_; }

    double next() {
        if (current_ != target_) {
            current_ = target_ + (current_ - target_) * decayPerSample_;
            snapWhenClose();
        }
        return current_;
    }

    // Moves the value on by a number of samples at once (for coefficients updated per
    // sub-block).
    double advance(int samples) {
        if (current_ != target_) {
            current_ = target_ + (current_ - target_) * std::pow(decayPerSample_, samples);
            snapWhenClose();
        }
        return current_;
    }

private:
    void snapWhenClose() {
        if (std::abs(current_ - target_) < kSnapDistance) {
            current_ = target_;
        }
    }

    static constexpr double kSnapDistance = 1e-7;
    double current_ = 0.0;
    double target_ = 0.0;
    double decayPerSample_ = 0.0;
};

// A glide followed linearly across a sub-block: from its value now to its value after
// the sub-block, which is cheaper per sample than the exponential step.
struct Ramp {
    double value;
    double step;
    double next() {
        const double now = value;
        value += step;
        return now;
    }
};

// What next() gives over N frames, as T. A still ramp (a zero step) on a value other than
// zero gives that value throughout, so the sequential sums, whose latency would bound a
// loop over the frames, are left out. At a zero the first sum can turn a negative zero
// positive, a sum the compiler drops once it knows the step equals zero: zeros keep the loop.
template <std::size_t N, typename T = double> std::array<T, N> valuesOver(Ramp& ramp) {
    std::array<T, N> values;
    if (ramp.step == 0.0 && ramp.value != 0.0) {
        values.fill(static_cast<T>(ramp.value));
        return values;
    }
    for (T& value : values) {
        value = static_cast<T>(ramp.next());
    }
    return values;
}

inline Ramp rampOver(SmoothedValue& glide, int frames, double scale = 1.0) {
    const double from = glide.current() * scale;
    const double to = glide.advance(frames) * scale;
    return {from, (to - from) / frames};
}

// Parameter glide used by every unit.
inline constexpr double kParameterGlideMs = 10.0;
// Filter coefficients follow their gliding parameters every this many frames.
inline constexpr int kCoefficientUpdateFrames = 32;

} // namespace platform::audio::dsp
