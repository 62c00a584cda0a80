#include "platform/audio/dsp/Echo.h"

#include "platform/audio/dsp/NoDenormals.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::audio::dsp {
namespace {

constexpr int kRun = kCoefficientUpdateFrames;

// One channel's tap over a run: the samples its reads interpolate between, oldest first,
// and the fraction between them.
struct RunTap {
    std::array<float, kRun + 1> samples;
    float fraction;

    RunTap(const DelayLine& line, double delay) : fraction(DelayLine::fractionOf(delay)) {
        line.readWholeRun(static_cast<std::size_t>(delay) + 1, samples.size(), samples.data());
    }
    float at(int i) const { return DelayLine::between(samples[i + 1], samples[i], fraction); }
};

} // namespace

void Echo::prepare(double sampleRate) {
    sampleRate_ = sampleRate;
    wet_.prepare(sampleRate, kParameterGlideMs);
    feedback_.prepare(sampleRate, kParameterGlideMs);
    for (int channel = 0; channel < 2; ++channel) {
        lines_[channel].prepare(
            static_cast<std::size_t>(std::ceil(kMaxDelayMs * sampleRate / 1000.0)));
    }
    reset();
}

void Echo::reset() {
    // While no block ran since the last reset nothing was written: the memory is clear.
    const bool written = started_;
    started_ = false;
    wet_.snap(std::clamp(params_.wetDryMix, 0.0, 100.0) / 100.0);
    feedback_.snap(std::clamp(params_.feedback, 0.0, 100.0) / 100.0);
    const std::array<double, 2> delays = {delaySamples(params_.leftDelayMs),
                                          delaySamples(params_.rightDelayMs)};
    for (int channel = 0; channel < 2; ++channel) {
        taps_[channel] = {delays[channel], delays[channel], delays[channel], kFadeFrames};
    }
    if (written) {
        for (DelayLine& line : lines_) {
            line.reset();
        }
    }
}

void Echo::setParameters(const EchoParams& params) {
    params_ = params;
    wet_.setTarget(std::clamp(params.wetDryMix, 0.0, 100.0) / 100.0);
    feedback_.setTarget(std::clamp(params.feedback, 0.0, 100.0) / 100.0);
    taps_[0].pending = delaySamples(params.leftDelayMs);
    taps_[1].pending = delaySamples(params.rightDelayMs);
    if (!started_) {
        reset();
    }
}

// Whole samples, so that a steady echo repeats exactly without interpolation blur.
double Echo::delaySamples(double ms) const {
    const double clamped = std::clamp(ms, 1.0, kMaxDelayMs);
    return std::max(1.0, std::round(clamped * sampleRate_ / 1000.0));
}

float Echo::Tap::readFading(const DelayLine& line) {
    if (faded == kFadeFrames) {
        next = pending;
        faded = 0;
    }
    const float weight = static_cast<float>(faded) / kFadeFrames;
    const float value = line.read(current) + weight * (line.read(next) - line.read(current));
    if (++faded == kFadeFrames) {
        current = next;
    }
    return value;
}

// Every read of the run comes from before it, so its frames go side by side; each sample
// gets the reference's operations in its order.
void Echo::processSteadyRun(float* frame, Ramp& wet, Ramp& feedback) {
    const std::array<float, kRun> wetGain = valuesOver<kRun, float>(wet);
    const std::array<float, kRun> feedbackGain = valuesOver<kRun, float>(feedback);
    const RunTap leftTap(lines_[0], taps_[0].current);
    const RunTap rightTap(lines_[1], taps_[1].current);
    const bool crossed = params_.panDelay;
    std::array<float, kRun> writeLeft;
    std::array<float, kRun> writeRight;
    for (int i = 0; i < kRun; ++i) {
        const float left = leftTap.at(i);
        const float right = rightTap.at(i);
        const float inLeft = frame[2 * i];
        const float inRight = frame[2 * i + 1];
        writeLeft[i] = inLeft + feedbackGain[i] * (crossed ? right : left);
        writeRight[i] = inRight + feedbackGain[i] * (crossed ? left : right);
        frame[2 * i] = inLeft + wetGain[i] * (left - inLeft);
        frame[2 * i + 1] = inRight + wetGain[i] * (right - inRight);
    }
    lines_[0].writeRun(writeLeft.data(), kRun);
    lines_[1].writeRun(writeRight.data(), kRun);
}

void Echo::process(float* stereo, int frames, Path path) {
    ScopedNoDenormals noDenormals;
    started_ = true;
    const bool crossed = params_.panDelay;
    for (int start = 0; start < frames; start += kCoefficientUpdateFrames) {
        const int count = std::min(kCoefficientUpdateFrames, frames - start);
        Ramp wet = rampOver(wet_, count);
        Ramp feedback = rampOver(feedback_, count);
        float* frame = stereo + 2 * start;
        if (path == Path::Widest && count == kRun && taps_[0].steadyFor(kRun) &&
            taps_[1].steadyFor(kRun)) {
            processSteadyRun(frame, wet, feedback);
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const auto wetGain = static_cast<float>(wet.next());
            const auto feedbackGain = static_cast<float>(feedback.next());
            const float left = taps_[0].read(lines_[0]);
            const float right = taps_[1].read(lines_[1]);
            const float inLeft = frame[2 * i];
            const float inRight = frame[2 * i + 1];
            lines_[0].write(inLeft + feedbackGain * (crossed ? right : left));
            lines_[1].write(inRight + feedbackGain * (crossed ? left : right));
            frame[2 * i] = inLeft + wetGain * (left - inLeft);
            frame[2 * i + 1] = inRight + wetGain * (right - inRight);
        }
    }
}

} // namespace platform::audio::dsp
