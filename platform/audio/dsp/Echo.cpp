#include "platform/audio/dsp/Echo.h"

#include "platform/audio/dsp/NoDenormals.h"

#include <algorithm>
#include <cmath>

namespace platform::audio::dsp {
namespace {
constexpr double kDelayGlideMs = 50.0;
}

void Echo::prepare(double sampleRate) {
    sampleRate_ = sampleRate;
    wet_.prepare(sampleRate, kParameterGlideMs);
    feedback_.prepare(sampleRate, kParameterGlideMs);
    for (int channel = 0; channel < 2; ++channel) {
        delay_[channel].prepare(sampleRate, kDelayGlideMs);
        lines_[channel].prepare(
            static_cast<std::size_t>(std::ceil(kMaxDelayMs * sampleRate / 1000.0)));
    }
    reset();
}

void Echo::reset() {
    wet_.snap(std::clamp(params_.wetDryMix, 0.0, 100.0) / 100.0);
    feedback_.snap(std::clamp(params_.feedback, 0.0, 100.0) / 100.0);
    delay_[0].snap(delaySamples(params_.leftDelayMs));
    delay_[1].snap(delaySamples(params_.rightDelayMs));
    for (DelayLine& line : lines_) {
        line.reset();
    }
}

void Echo::setParameters(const EchoParams& params) {
    params_ = params;
    wet_.setTarget(std::clamp(params.wetDryMix, 0.0, 100.0) / 100.0);
    feedback_.setTarget(std::clamp(params.feedback, 0.0, 100.0) / 100.0);
    delay_[0].setTarget(delaySamples(params.leftDelayMs));
    delay_[1].setTarget(delaySamples(params.rightDelayMs));
}

// Whole samples, so that a steady echo repeats exactly without interpolation blur.
double Echo::delaySamples(double ms) const {
    const double clamped = std::clamp(ms, 1.0, kMaxDelayMs);
    return std::max(1.0, std::round(clamped * sampleRate_ / 1000.0));
}

void Echo::process(float* stereo, int frames) {
    ScopedNoDenormals noDenormals;
    const bool crossed = params_.panDelay;
    for (int i = 0; i < frames; ++i) {
        const double wet = wet_.next();
        const double feedback = feedback_.next();
        const float left = lines_[0].read(delay_[0].next());
        const float right = lines_[1].read(delay_[1].next());
        const float inLeft = stereo[2 * i];
        const float inRight = stereo[2 * i + 1];
        const float backLeft = crossed ? right : left;
        const float backRight = crossed ? left : right;
        lines_[0].write(static_cast<float>(inLeft + feedback * backLeft));
        lines_[1].write(static_cast<float>(inRight + feedback * backRight));
        stereo[2 * i] = static_cast<float>(inLeft + wet * (left - inLeft));
        stereo[2 * i + 1] = static_cast<float>(inRight + wet * (right - inRight));
    }
}

} // namespace platform::audio::dsp
