#include "platform/audio/dsp/Reverb.h"

#include "platform/audio/dsp/NoDenormals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::audio::dsp {
namespace {

// Line lengths spread over 30 to 70 ms; rounded up to primes so that no two lines
// share echoes.
constexpr std::array<double, Reverb::kLines> kLineMs = {29.7, 34.1, 39.3, 44.9,
                                                        50.3, 56.9, 62.7, 69.1};
// Each channel feeds four lines and is read from the same four; the signs decorrelate
// the two outputs.
constexpr std::array<float, Reverb::kLines> kSigns = {1, 1, -1, 1, 1, -1, -1, -1};
// The same signs as output weights of the lines each channel reads.
constexpr std::array<float, Reverb::kLines> kLeftOut = {1, 0, -1, 0, 1, 0, -1, 0};
constexpr std::array<float, Reverb::kLines> kRightOut = {0, 1, 0, 1, 0, -1, 0, -1};

constexpr std::array<double, 4> kDiffuserMs = {4.71, 1.63, 5.29, 1.87};
constexpr float kDiffusion = 0.6f;

constexpr double kCrossoverHz = 5000.0;
constexpr double kMinTimeMs = 0.001;
constexpr double kMaxTimeMs = 3000.0;

bool isPrime(std::size_t n) {
    if (n < 2) {
        return false;
    }
    for (std::size_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) {
            return false;
        }
    }
    return true;
}

std::size_t nextPrime(std::size_t n) {
    while (!isPrime(n)) {
        ++n;
    }
    return n;
}

double decibelsToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

double clampedTimeMs(double ms) {
    return std::clamp(ms, kMinTimeMs, kMaxTimeMs);
}

// Schroeder all-pass: flat magnitude, smeared phase.
float diffuse(DelayLine& line, std::size_t length, float x) {
    const float delayed = line.readWhole(length);
    const float w = x + kDiffusion * delayed;
    line.write(w);
    return delayed - kDiffusion * w;
}

// In-place orthogonal 8-point Hadamard transform.
void hadamard(std::array<float, Reverb::kLines>& v) {
    for (int span = 1; span < Reverb::kLines; span <<= 1) {
        for (int i = 0; i < Reverb::kLines; i += 2 * span) {
            for (int j = i; j < i + span; ++j) {
                const float a = v[j];
                const float b = v[j + span];
                v[j] = a + b;
                v[j + span] = a - b;
            }
        }
    }
    constexpr float kScale = 0.35355339f; // 1 / sqrt(8)
    for (float& x : v) {
        x *= kScale;
    }
}

} // namespace

void Reverb::prepare(double sampleRate) {
    sampleRate_ = sampleRate;
    crossover_ =
        static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * kCrossoverHz / sampleRate));
    for (SmoothedValue* value : {&inputGain_, &wet_, &dry_, &log2Time_, &highFreqRatio_}) {
        value->prepare(sampleRate, kParameterGlideMs);
    }
    std::size_t previous = 0;
    for (int l = 0; l < kLines; ++l) {
        lengths_[l] = nextPrime(std::max<std::size_t>(
            previous + 1, static_cast<std::size_t>(kLineMs[l] * sampleRate / 1000.0)));
        previous = lengths_[l];
    }
    std::size_t frames = 1;
    while (frames <= previous) {
        frames <<= 1;
    }
    ring_.assign(frames * kLines, 0.0f);
    ringMask_ = frames - 1;
    for (std::size_t d = 0; d < diffusers_.size(); ++d) {
        diffuserLengths_[d] =
            static_cast<std::size_t>(std::round(kDiffuserMs[d] * sampleRate / 1000.0));
        diffusers_[d].prepare(diffuserLengths_[d]);
    }
    reset();
}

void Reverb::reset() {
    // While no block ran since the last reset nothing was written: the memory is clear.
    const bool written = started_;
    started_ = false;
    const double wet = decibelsToGain(std::clamp(params_.reverbMixDb, -96.0, 0.0));
    inputGain_.snap(decibelsToGain(std::clamp(params_.inputGainDb, -96.0, 0.0)));
    wet_.snap(wet);
    dry_.snap(std::sqrt(1.0 - wet * wet));
    log2Time_.snap(std::log2(clampedTimeMs(params_.reverbTimeMs)));
    highFreqRatio_.snap(std::clamp(params_.highFreqRatio, 0.001, 0.999));
    if (written) {
        std::fill(ring_.begin(), ring_.end(), 0.0f);
        for (DelayLine& diffuser : diffusers_) {
            diffuser.reset();
        }
    }
    write_ = 0;
    lowBand_.fill(0.0f);
    updateDamping();
}

void Reverb::setParameters(const ReverbParams& params) {
    params_ = params;
    const double wet = decibelsToGain(std::clamp(params.reverbMixDb, -96.0, 0.0));
    inputGain_.setTarget(decibelsToGain(std::clamp(params.inputGainDb, -96.0, 0.0)));
    wet_.setTarget(wet);
    dry_.setTarget(std::sqrt(1.0 - wet * wet));
    log2Time_.setTarget(std::log2(clampedTimeMs(params.reverbTimeMs)));
    highFreqRatio_.setTarget(std::clamp(params.highFreqRatio, 0.001, 0.999));
    if (!started_) {
        reset();
    }
}

// A line of d samples must lose 60 dB x d / (time x rate) per pass.
void Reverb::updateDamping() {
    const double timeSamples = std::exp2(log2Time_.current()) * sampleRate_ / 1000.0;
    const double highTimeSamples = timeSamples * highFreqRatio_.current();
    double energy = 0.0;
    for (int l = 0; l < kLines; ++l) {
        const auto length = static_cast<double>(lengths_[l]);
        const double low = std::pow(10.0, -3.0 * length / timeSamples);
        lowGain_[l] = static_cast<float>(low);
        highGain_[l] = static_cast<float>(std::pow(10.0, -3.0 * length / highTimeSamples));
        energy += low * low;
    }
    // The tail's energy grows as 1 / (1 - g^2); scale it back so that the reverb's level
    // does not follow its length.
    wetNormal_ = std::sqrt(1.0 - energy / kLines);
}

void Reverb::process(float* stereo, int frames) {
    ScopedNoDenormals noDenormals;
    started_ = true;
    for (int start = 0; start < frames; start += kCoefficientUpdateFrames) {
        const int count = std::min(kCoefficientUpdateFrames, frames - start);
        if (!(log2Time_.settled() && highFreqRatio_.settled())) {
            log2Time_.advance(count);
            highFreqRatio_.advance(count);
            updateDamping();
        }
        Ramp inputGain = rampOver(inputGain_, count, 0.5);
        Ramp wet = rampOver(wet_, count, wetNormal_);
        Ramp dry = rampOver(dry_, count);
        float* frame = stereo + 2 * start;
        for (int i = 0; i < count; ++i) {
            const auto gain = static_cast<float>(inputGain.next());
            const float inLeft =
                diffuse(diffusers_[1], diffuserLengths_[1],
                        diffuse(diffusers_[0], diffuserLengths_[0], frame[2 * i] * gain));
            const float inRight =
                diffuse(diffusers_[3], diffuserLengths_[3],
                        diffuse(diffusers_[2], diffuserLengths_[2], frame[2 * i + 1] * gain));
            float outLeft = 0.0f;
            float outRight = 0.0f;
            std::array<float, kLines> delayed;
            for (int l = 0; l < kLines; ++l) {
                delayed[l] = ring_[((write_ - lengths_[l]) & ringMask_) * kLines + l];
                outLeft += kLeftOut[l] * delayed[l];
                outRight += kRightOut[l] * delayed[l];
            }
            for (int l = 0; l < kLines; ++l) {
                lowBand_[l] += crossover_ * (delayed[l] - lowBand_[l]);
                delayed[l] = lowGain_[l] * lowBand_[l] + highGain_[l] * (delayed[l] - lowBand_[l]);
            }
            hadamard(delayed);
            float* written = &ring_[write_ * kLines];
            for (int l = 0; l < kLines; ++l) {
                written[l] = delayed[l] + kSigns[l] * (l % 2 == 0 ? inLeft : inRight);
            }
            write_ = (write_ + 1) & ringMask_;
            const auto wetGain = static_cast<float>(wet.next());
            const auto dryGain = static_cast<float>(dry.next());
            frame[2 * i] = dryGain * frame[2 * i] + wetGain * outLeft;
            frame[2 * i + 1] = dryGain * frame[2 * i + 1] + wetGain * outRight;
        }
    }
}

} // namespace platform::audio::dsp
