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

// In-place orthogonal 8-point Hadamard transform.
void hadamard(std::array<double, Reverb::kLines>& v) {
    for (int span = 1; span < Reverb::kLines; span <<= 1) {
        for (int i = 0; i < Reverb::kLines; i += 2 * span) {
            for (int j = i; j < i + span; ++j) {
                const double a = v[j];
                const double b = v[j + span];
                v[j] = a + b;
                v[j + span] = a - b;
            }
        }
    }
    constexpr double kScale = 0.35355339059327373; // 1 / sqrt(8)
    for (double& x : v) {
        x *= kScale;
    }
}

} // namespace

void Reverb::prepare(double sampleRate) {
    sampleRate_ = sampleRate;
    crossover_ = 1.0 - std::exp(-2.0 * std::numbers::pi * kCrossoverHz / sampleRate);
    for (SmoothedValue* value : {&inputGain_, &wet_, &dry_, &log2Time_, &highFreqRatio_}) {
        value->prepare(sampleRate, kParameterGlideMs);
    }
    std::size_t previous = 0;
    for (int i = 0; i < kLines; ++i) {
        const auto length = nextPrime(std::max<std::size_t>(
            previous + 1, static_cast<std::size_t>(kLineMs[i] * sampleRate / 1000.0)));
        lines_[i].buffer.assign(length, 0.0f);
        previous = length;
    }
    reset();
}

void Reverb::reset() {
    const double wet = decibelsToGain(std::clamp(params_.reverbMixDb, -96.0, 0.0));
    inputGain_.snap(decibelsToGain(std::clamp(params_.inputGainDb, -96.0, 0.0)));
    wet_.snap(wet);
    dry_.snap(std::sqrt(1.0 - wet * wet));
    log2Time_.snap(std::log2(clampedTimeMs(params_.reverbTimeMs)));
    highFreqRatio_.snap(std::clamp(params_.highFreqRatio, 0.001, 0.999));
    for (Line& line : lines_) {
        std::fill(line.buffer.begin(), line.buffer.end(), 0.0f);
        line.position = 0;
        line.lowBand = 0.0;
    }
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
}

// A line of d samples must lose 60 dB x d / (time x rate) per pass.
void Reverb::updateDamping() {
    const double timeSamples = std::exp2(log2Time_.current()) * sampleRate_ / 1000.0;
    const double highTimeSamples = timeSamples * highFreqRatio_.current();
    double energy = 0.0;
    for (Line& line : lines_) {
        const auto length = static_cast<double>(line.buffer.size());
        line.lowGain = std::pow(10.0, -3.0 * length / timeSamples);
        line.highGain = std::pow(10.0, -3.0 * length / highTimeSamples);
        energy += line.lowGain * line.lowGain;
    }
    // The tail's energy grows as 1 / (1 - g^2); scale it back so that the reverb's level
    // does not follow its length.
    wetNormal_ = std::sqrt(1.0 - energy / kLines);
}

void Reverb::process(float* stereo, int frames) {
    ScopedNoDenormals noDenormals;
    std::array<double, kLines> taps{};
    for (int start = 0; start < frames; start += kCoefficientUpdateFrames) {
        const int count = std::min(kCoefficientUpdateFrames, frames - start);
        if (!(log2Time_.settled() && highFreqRatio_.settled())) {
            log2Time_.advance(count);
            highFreqRatio_.advance(count);
            updateDamping();
        }
        float* frame = stereo + 2 * start;
        for (int i = 0; i < count; ++i) {
            const double inputGain = inputGain_.next();
            const double wet = wet_.next() * wetNormal_;
            const double dry = dry_.next();
            const double inLeft = frame[2 * i];
            const double inRight = frame[2 * i + 1];
            double outLeft = 0.0;
            double outRight = 0.0;
            for (int l = 0; l < kLines; ++l) {
                Line& line = lines_[l];
                const double delayed = line.buffer[line.position];
                if (l % 2 == 0) {
                    outLeft += kSigns[l] * delayed;
                } else {
                    outRight += kSigns[l] * delayed;
                }
                line.lowBand += crossover_ * (delayed - line.lowBand);
                taps[l] = line.lowGain * line.lowBand + line.highGain * (delayed - line.lowBand);
            }
            hadamard(taps);
            for (int l = 0; l < kLines; ++l) {
                Line& line = lines_[l];
                const double input = (l % 2 == 0 ? inLeft : inRight) * inputGain * 0.5;
                line.buffer[line.position] = static_cast<float>(taps[l] + kSigns[l] * input);
                if (++line.position == line.buffer.size()) {
                    line.position = 0;
                }
            }
            frame[2 * i] = static_cast<float>(dry * inLeft + wet * outLeft);
            frame[2 * i + 1] = static_cast<float>(dry * inRight + wet * outRight);
        }
    }
}

} // namespace platform::audio::dsp
