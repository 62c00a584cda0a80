#include "platform/audio/dsp/Reverb.h"

#include "platform/audio/dsp/NoDenormals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// The lines' state for one run of frames; the inputs are the diffusers' outputs, the
// outputs the lines' sums that each channel reads.
struct LineBank {
    float* ring;
    std::size_t ringMask;
    std::size_t& write;
    const std::array<std::size_t, Reverb::kLines>& lengths;
    const std::array<float, Reverb::kLines>& lowGain;
    const std::array<float, Reverb::kLines>& highGain;
    std::array<float, Reverb::kLines>& lowBand;
    float crossover;
};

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

// The reference: one line at a time.
void runLinesScalar(const LineBank& bank, const float* inLeft, const float* inRight, float* outLeft,
                    float* outRight, int count) {
    for (int i = 0; i < count; ++i) {
        float left = 0.0f;
        float right = 0.0f;
        std::array<float, Reverb::kLines> delayed;
        for (int l = 0; l < Reverb::kLines; ++l) {
            delayed[l] =
                bank.ring[((bank.write - bank.lengths[l]) & bank.ringMask) * Reverb::kLines + l];
            left += kLeftOut[l] * delayed[l];
            right += kRightOut[l] * delayed[l];
        }
        for (int l = 0; l < Reverb::kLines; ++l) {
            bank.lowBand[l] += bank.crossover * (delayed[l] - bank.lowBand[l]);
            delayed[l] = bank.lowGain[l] * bank.lowBand[l] +
                         bank.highGain[l] * (delayed[l] - bank.lowBand[l]);
        }
        hadamard(delayed);
        float* written = &bank.ring[bank.write * Reverb::kLines];
        for (int l = 0; l < Reverb::kLines; ++l) {
            written[l] = delayed[l] + kSigns[l] * (l % 2 == 0 ? inLeft[i] : inRight[i]);
        }
        bank.write = (bank.write + 1) & bank.ringMask;
        outLeft[i] = left;
        outRight[i] = right;
    }
}

#if defined(__x86_64__)
// All eight lines side by side in one AVX2 register, each lane doing the reference's
// operations in its order, so the bits stay the same. Only built for AVX2: in two SSE
// halves the same code took 2.4 times the scalar loop's time.
[[gnu::target("avx2")]] void runLinesWide(const LineBank& bank, const float* inLeft,
                                          const float* inRight, float* outLeft, float* outRight,
                                          int count) {
    using Lines = float __attribute__((vector_size(32)));
    const Lines lowGain = {bank.lowGain[0], bank.lowGain[1], bank.lowGain[2], bank.lowGain[3],
                           bank.lowGain[4], bank.lowGain[5], bank.lowGain[6], bank.lowGain[7]};
    const Lines highGain = {bank.highGain[0], bank.highGain[1], bank.highGain[2], bank.highGain[3],
                            bank.highGain[4], bank.highGain[5], bank.highGain[6], bank.highGain[7]};
    const Lines signs = {kSigns[0], kSigns[1], kSigns[2], kSigns[3],
                         kSigns[4], kSigns[5], kSigns[6], kSigns[7]};
    Lines low = {bank.lowBand[0], bank.lowBand[1], bank.lowBand[2], bank.lowBand[3],
                 bank.lowBand[4], bank.lowBand[5], bank.lowBand[6], bank.lowBand[7]};
    constexpr float kScale = 0.35355339f; // the scalar hadamard()'s
    std::size_t write = bank.write;
    // The channels' sums first, eight frames side by side: every line reads more than a
    // run's frames back (see prepare()), so the run below writes none of what they read. Each lane
    // adds in the reference's order, zero weights included (they can turn a negative zero
    // positive).
    for (int group = 0; group < count; group += Reverb::kLines) {
        Lines left = {};
        Lines right = {};
        for (int l = 0; l < Reverb::kLines; ++l) {
            Lines delayed;
            for (int k = 0; k < Reverb::kLines; ++k) {
                delayed[k] = bank.ring[((write + group + k - bank.lengths[l]) & bank.ringMask) *
                                           Reverb::kLines +
                                       l];
            }
            left += kLeftOut[l] * delayed;
            right += kRightOut[l] * delayed;
        }
        for (int k = 0; k < std::min(Reverb::kLines, count - group); ++k) {
            outLeft[group + k] = left[k];
            outRight[group + k] = right[k];
        }
    }
    for (int i = 0; i < count; ++i) {
        Lines delayed;
        for (int l = 0; l < Reverb::kLines; ++l) {
            delayed[l] =
                bank.ring[((write - bank.lengths[l]) & bank.ringMask) * Reverb::kLines + l];
        }
        low += bank.crossover * (delayed - low);
        delayed = lowGain * low + highGain * (delayed - low);
        // Each butterfly: a + b where the partner's index bit is clear, a - b where set.
        Lines partner = __builtin_shufflevector(delayed, delayed, 1, 0, 3, 2, 5, 4, 7, 6);
        delayed = __builtin_shufflevector(delayed + partner, partner - delayed, 0, 9, 2, 11, 4, 13,
                                          6, 15);
        partner = __builtin_shufflevector(delayed, delayed, 2, 3, 0, 1, 6, 7, 4, 5);
        delayed = __builtin_shufflevector(delayed + partner, partner - delayed, 0, 1, 10, 11, 4, 5,
                                          14, 15);
        partner = __builtin_shufflevector(delayed, delayed, 4, 5, 6, 7, 0, 1, 2, 3);
        delayed = __builtin_shufflevector(delayed + partner, partner - delayed, 0, 1, 2, 3, 12, 13,
                                          14, 15);
        delayed *= kScale;
        const Lines input = {inLeft[i], inRight[i], inLeft[i], inRight[i],
                             inLeft[i], inRight[i], inLeft[i], inRight[i]};
        const Lines written = delayed + signs * input;
        std::memcpy(&bank.ring[write * Reverb::kLines], &written, sizeof written);
        write = (write + 1) & bank.ringMask;
    }
    bank.write = write;
    for (int l = 0; l < Reverb::kLines; ++l) {
        bank.lowBand[l] = low[l];
    }
}
#endif

} // namespace

void Reverb::prepare(double sampleRate) {
    sampleRate_ = sampleRate;
    crossover_ =
        static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * kCrossoverHz / sampleRate));
    for (SmoothedValue* value : {&inputGain_, &wet_, &dry_, &log2Time_, &highFreqRatio_}) {
        value->prepare(sampleRate, kParameterGlideMs);
    }
    // Every line reads at least one run of frames back (see runLinesWide()); at the
    // rates we run at it is ten times that.
    std::size_t previous = kCoefficientUpdateFrames;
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

void Reverb::process(float* stereo, int frames, Path path) {
    ScopedNoDenormals noDenormals;
#if defined(__x86_64__)
    static const bool kWide = __builtin_cpu_supports("avx2");
#else
    constexpr bool kWide = false;
#endif
    started_ = true;
    const LineBank bank{ring_.data(), ringMask_, write_,   lengths_,
                        lowGain_,     highGain_, lowBand_, crossover_};
    std::array<float, kCoefficientUpdateFrames> inLeft;
    std::array<float, kCoefficientUpdateFrames> inRight;
    std::array<float, kCoefficientUpdateFrames> outLeft;
    std::array<float, kCoefficientUpdateFrames> outRight;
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
            inLeft[i] = diffuse(diffusers_[1], diffuserLengths_[1],
                                diffuse(diffusers_[0], diffuserLengths_[0], frame[2 * i] * gain));
            inRight[i] =
                diffuse(diffusers_[3], diffuserLengths_[3],
                        diffuse(diffusers_[2], diffuserLengths_[2], frame[2 * i + 1] * gain));
        }
        if (path == Path::Widest && kWide) {
#if defined(__x86_64__)
            runLinesWide(bank, inLeft.data(), inRight.data(), outLeft.data(), outRight.data(),
                         count);
#endif
        } else {
            runLinesScalar(bank, inLeft.data(), inRight.data(), outLeft.data(), outRight.data(),
                           count);
        }
        for (int i = 0; i < count; ++i) {
            const auto wetGain = static_cast<float>(wet.next());
            const auto dryGain = static_cast<float>(dry.next());
            frame[2 * i] = dryGain * frame[2 * i] + wetGain * outLeft[i];
            frame[2 * i + 1] = dryGain * frame[2 * i + 1] + wetGain * outRight[i];
        }
    }
}

} // namespace platform::audio::dsp
