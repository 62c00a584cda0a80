#include "platform/audio/dsp/Chorus.h"

#include "platform/audio/dsp/NoDenormals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::audio::dsp {
namespace {

double wrapped(double cycles) {
    return cycles - std::floor(cycles);
}

double mixAngle(double wetDryMix) {
    return std::clamp(wetDryMix, 0.0, 100.0) / 100.0 * std::numbers::pi / 2.0;
}

// Exact at the ends: 0 % is exactly dry, 100 % exactly wet.
double dryGainFor(double wetDryMix) {
    return wetDryMix <= 0.0 ? 1.0 : wetDryMix >= 100.0 ? 0.0 : std::cos(mixAngle(wetDryMix));
}
double wetGainFor(double wetDryMix) {
    return wetDryMix <= 0.0 ? 0.0 : wetDryMix >= 100.0 ? 1.0 : std::sin(mixAngle(wetDryMix));
}

// The oscillator is evaluated every few samples and interpolated in between: it is
// at most 10 Hz, so the error stays far below a thousandth of the sweep.
constexpr int kOscillatorStep = 16;

// The centre delay and the phase between the sides glide slowly: a fast glide would
// bend the pitch audibly.
constexpr double kSweepGlideMs = 250.0;

} // namespace

void Chorus::prepare(double sampleRate) {
    sampleRate_ = sampleRate;
    for (SmoothedValue* value : {&dry_, &wet_, &feedback_, &depth_}) {
        value->prepare(sampleRate, kParameterGlideMs);
    }
    delay_.prepare(sampleRate, kSweepGlideMs);
    phaseOffset_.prepare(sampleRate, kSweepGlideMs);
    // The sweep reaches twice the centre delay at full depth.
    const auto maxDelay =
        static_cast<std::size_t>(std::ceil(2.0 * kMaxDelayMs * sampleRate / 1000.0));
    for (DelayLine& line : lines_) {
        line.prepare(maxDelay + 2);
    }
    reset();
}

void Chorus::reset() {
    // While no block ran since the last reset nothing was written: the memory is clear.
    const bool written = started_;
    started_ = false;
    dry_.snap(dryGainFor(params_.wetDryMix));
    wet_.snap(wetGainFor(params_.wetDryMix));
    feedback_.snap(std::clamp(params_.feedback, -99.0, 99.0) / 100.0);
    depth_.snap(std::clamp(params_.depth, 0.0, 100.0) / 100.0);
    delay_.snap(std::clamp(params_.delayMs, 0.0, kMaxDelayMs) * sampleRate_ / 1000.0);
    phaseOffset_.snap(std::clamp(params_.phaseDegrees, -180.0, 180.0) / 360.0);
    phase_ = 0.0;
    if (written) {
        for (DelayLine& line : lines_) {
            line.reset();
        }
    }
}

void Chorus::setParameters(const ChorusParams& params) {
    params_ = params;
    dry_.setTarget(dryGainFor(params.wetDryMix));
    wet_.setTarget(wetGainFor(params.wetDryMix));
    feedback_.setTarget(std::clamp(params.feedback, -99.0, 99.0) / 100.0);
    depth_.setTarget(std::clamp(params.depth, 0.0, 100.0) / 100.0);
    delay_.setTarget(std::clamp(params.delayMs, 0.0, kMaxDelayMs) * sampleRate_ / 1000.0);
    phaseOffset_.setTarget(std::clamp(params.phaseDegrees, -180.0, 180.0) / 360.0);
    remembered_ = {}; // the waveform may have changed
    if (!started_) {
        reset();
    }
}

double Chorus::oscillator(double phase) const {
    if (params_.waveform == ChorusWaveform::Sine) {
        return std::sin(2.0 * std::numbers::pi * phase);
    }
    // Triangle with the same zero crossings and peaks as the sine.
    const double p = wrapped(phase + 0.25);
    return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
}

double Chorus::oscillator(double phase, Remembered& last) const {
    if (phase != last.phase) {
        last = {phase, oscillator(phase)};
    }
    return last.value;
}

void Chorus::process(float* stereo, int frames, Path path) {
    ScopedNoDenormals noDenormals;
    started_ = true;
    const double increment = std::clamp(params_.frequencyHz, 0.0, 10.0) / sampleRate_;
    for (int start = 0; start < frames; start += kOscillatorStep) {
        const int count = std::min(kOscillatorStep, frames - start);
        const double endPhase = phase_ + increment * count;
        const double rightPhase = phase_ + phaseOffset_.current();
        const double rightEndPhase = endPhase + phaseOffset_.advance(count);
        const bool reuse = path == Path::Widest;
        const double left0 = reuse ? oscillator(phase_, remembered_[0]) : oscillator(phase_);
        const double right0 =
            reuse ? oscillator(rightPhase, remembered_[1]) : oscillator(rightPhase);
        const double leftEnd = reuse ? oscillator(endPhase, remembered_[0]) : oscillator(endPhase);
        const double rightEnd =
            reuse ? oscillator(rightEndPhase, remembered_[1]) : oscillator(rightEndPhase);
        const double leftStep = (leftEnd - left0) / count;
        const double rightStep = (rightEnd - right0) / count;
        Ramp dry = rampOver(dry_, count);
        Ramp wet = rampOver(wet_, count);
        Ramp feedback = rampOver(feedback_, count);
        Ramp sweep = rampOver(depth_, count, delay_.current());
        Ramp centre = rampOver(delay_, count);
        float* frame = stereo + 2 * start;
        for (int i = 0; i < count; ++i) {
            const auto dryGain = static_cast<float>(dry.next());
            const auto wetGain = static_cast<float>(wet.next());
            const auto feedbackGain = static_cast<float>(feedback.next());
            const double sweepNow = sweep.next();
            const double centreNow = centre.next();
            const std::array<double, 2> delays = {
                std::max(1.0, centreNow + sweepNow * (left0 + leftStep * i)),
                std::max(1.0, centreNow + sweepNow * (right0 + rightStep * i))};
            for (int channel = 0; channel < 2; ++channel) {
                float& sample = frame[2 * i + channel];
                const float delayed = lines_[channel].read(delays[channel]);
                lines_[channel].write(sample + feedbackGain * delayed);
                sample = dryGain * sample + wetGain * delayed;
            }
        }
        phase_ = wrapped(endPhase);
    }
}

} // namespace platform::audio::dsp
