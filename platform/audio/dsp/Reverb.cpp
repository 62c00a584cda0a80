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
constexpr std::size_t kDiffuserRingMin = 1024;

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

// One diffuser's ring for one run of frames.
struct Diffuser {
    float* ring;
    std::size_t mask;
    std::size_t& write;
    std::size_t length;
};

// Schroeder all-pass: flat magnitude, smeared phase.
float diffuse(const Diffuser& d, float x) {
    const float delayed = d.ring[(d.write - d.length) & d.mask];
    const float w = x + kDiffusion * delayed;
    d.ring[d.write] = w;
    d.write = (d.write + 1) & d.mask;
    return delayed - kDiffusion * w;
}

// The glides across one run.
struct RunRamps {
    Ramp inputGain;
    Ramp wet;
    Ramp dry;
};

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

    // Line l's ring; each line's samples lie next to each other.
    float* line(int l) const { return ring + static_cast<std::size_t>(l) * (ringMask + 1); }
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
            delayed[l] = bank.line(l)[(bank.write - bank.lengths[l]) & bank.ringMask];
            left += kLeftOut[l] * delayed[l];
            right += kRightOut[l] * delayed[l];
        }
        for (int l = 0; l < Reverb::kLines; ++l) {
            bank.lowBand[l] += bank.crossover * (delayed[l] - bank.lowBand[l]);
            delayed[l] = bank.lowGain[l] * bank.lowBand[l] +
                         bank.highGain[l] * (delayed[l] - bank.lowBand[l]);
        }
        hadamard(delayed);
        for (int l = 0; l < Reverb::kLines; ++l) {
            bank.line(l)[bank.write] =
                delayed[l] + kSigns[l] * (l % 2 == 0 ? inLeft[i] : inRight[i]);
        }
        bank.write = (bank.write + 1) & bank.ringMask;
        outLeft[i] = left;
        outRight[i] = right;
    }
}

// The reference for a whole run: diffusers, lines and mix, one frame at a time.
void runScalar(const LineBank& bank, const std::array<Diffuser, 4>& diffusers, float* frame,
               int count, RunRamps ramps) {
    std::array<float, kCoefficientUpdateFrames> inLeft;
    std::array<float, kCoefficientUpdateFrames> inRight;
    std::array<float, kCoefficientUpdateFrames> outLeft;
    std::array<float, kCoefficientUpdateFrames> outRight;
    for (int i = 0; i < count; ++i) {
        const auto gain = static_cast<float>(ramps.inputGain.next());
        inLeft[i] = diffuse(diffusers[1], diffuse(diffusers[0], frame[2 * i] * gain));
        inRight[i] = diffuse(diffusers[3], diffuse(diffusers[2], frame[2 * i + 1] * gain));
    }
    runLinesScalar(bank, inLeft.data(), inRight.data(), outLeft.data(), outRight.data(), count);
    for (int i = 0; i < count; ++i) {
        const auto wetGain = static_cast<float>(ramps.wet.next());
        const auto dryGain = static_cast<float>(ramps.dry.next());
        frame[2 * i] = dryGain * frame[2 * i] + wetGain * outLeft[i];
        frame[2 * i + 1] = dryGain * frame[2 * i + 1] + wetGain * outRight[i];
    }
}

#if defined(__x86_64__)
// Eight floats in one AVX2 register: eight lines of one frame, or eight frames of one
// signal.
using Lanes = float __attribute__((vector_size(32)));
constexpr int kLanes = 8;

[[gnu::target("avx2")]] Lanes load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::target("avx2")]] void store(float* p, Lanes v) {
    std::memcpy(p, &v, sizeof v);
}

// Rows become columns: eight frames of the eight lines into the eight lines of eight
// frames, and back.
[[gnu::target("avx2"), gnu::always_inline]] inline void transpose(std::array<Lanes, kLanes>& rows) {
    std::array<Lanes, kLanes> pairs;
    for (int r = 0; r < kLanes; r += 2) {
        pairs[r] = __builtin_shufflevector(rows[r], rows[r + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        pairs[r + 1] = __builtin_shufflevector(rows[r], rows[r + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    std::array<Lanes, kLanes> quads;
    for (int r = 0; r < kLanes; r += 4) {
        for (int h = 0; h < 2; ++h) {
            quads[r + 2 * h] =
                __builtin_shufflevector(pairs[r + h], pairs[r + h + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            quads[r + 2 * h + 1] =
                __builtin_shufflevector(pairs[r + h], pairs[r + h + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        }
    }
    for (int c = 0; c < kLanes / 2; ++c) {
        rows[c] = __builtin_shufflevector(quads[c], quads[c + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        rows[c + 4] = __builtin_shufflevector(quads[c], quads[c + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// The lines' state for the AVX2 code, in locals: the ring's stores could otherwise alias
// the bank's fields, which would then be loaded again after each of them.
struct WideLines {
    std::array<float*, Reverb::kLines> rings;
    std::array<std::size_t, Reverb::kLines> lengths;
    std::size_t mask;
    Lanes lowGain;
    Lanes highGain;
    Lanes signs;
    float crossover;
};

// What the lines feed back for one frame: the reference's operations per line, in its
// order, so the bits stay the same.
[[gnu::target("avx2")]] Lanes feedback(const WideLines& lines, Lanes& low, Lanes delayed,
                                       float left, float right) {
    low += lines.crossover * (delayed - low);
    delayed = lines.lowGain * low + lines.highGain * (delayed - low);
    // Each butterfly: a + b where the partner's index bit is clear, a - b where set.
    Lanes partner = __builtin_shufflevector(delayed, delayed, 1, 0, 3, 2, 5, 4, 7, 6);
    delayed =
        __builtin_shufflevector(delayed + partner, partner - delayed, 0, 9, 2, 11, 4, 13, 6, 15);
    partner = __builtin_shufflevector(delayed, delayed, 2, 3, 0, 1, 6, 7, 4, 5);
    delayed =
        __builtin_shufflevector(delayed + partner, partner - delayed, 0, 1, 10, 11, 4, 5, 14, 15);
    partner = __builtin_shufflevector(delayed, delayed, 4, 5, 6, 7, 0, 1, 2, 3);
    delayed =
        __builtin_shufflevector(delayed + partner, partner - delayed, 0, 1, 2, 3, 12, 13, 14, 15);
    constexpr float kScale = 0.35355339f; // the scalar hadamard()'s
    delayed *= kScale;
    const Lanes input = {left, right, left, right, left, right, left, right};
    return delayed + lines.signs * input;
}

// kLanes frames whose reads and writes all lie within each line's ring: each line's reads
// load as one register, the channels sum those across the lines, eight frames side by
// side, and two transposes turn them into frames and back.
[[gnu::target("avx2")]] void runLanes(const WideLines& lines, std::size_t& write, Lanes& low,
                                      const float* inLeft, const float* inRight, float* outLeft,
                                      float* outRight) {
    std::array<Lanes, kLanes> delayed;
    for (int l = 0; l < Reverb::kLines; ++l) {
        delayed[l] = load(lines.rings[l] + ((write - lines.lengths[l]) & lines.mask));
    }
    // Each lane adds in the reference's order, zero weights included (they can turn a
    // negative zero positive).
    Lanes left = {};
    Lanes right = {};
    for (int l = 0; l < Reverb::kLines; ++l) {
        left += kLeftOut[l] * delayed[l];
        right += kRightOut[l] * delayed[l];
    }
    store(outLeft, left);
    store(outRight, right);
    transpose(delayed);
    for (int k = 0; k < kLanes; ++k) {
        delayed[k] = feedback(lines, low, delayed[k], inLeft[k], inRight[k]);
    }
    transpose(delayed);
    for (int l = 0; l < Reverb::kLines; ++l) {
        store(lines.rings[l] + write, delayed[l]);
    }
    write = (write + kLanes) & lines.mask;
}

// Whether kLanes frames from write on read or write across the end of a line's ring.
bool lanesWrap(const WideLines& lines, std::size_t write) {
    std::size_t last = write;
    for (std::size_t length : lines.lengths) {
        last = std::max(last, (write - length) & lines.mask);
    }
    return last + kLanes > lines.mask + 1;
}

// One frame, the lines side by side.
[[gnu::target("avx2")]] void runFrame(const WideLines& lines, std::size_t& write, Lanes& low,
                                      float inLeft, float inRight, float& outLeft,
                                      float& outRight) {
    Lanes delayed;
    float left = 0.0f;
    float right = 0.0f;
    for (int l = 0; l < Reverb::kLines; ++l) {
        delayed[l] = lines.rings[l][(write - lines.lengths[l]) & lines.mask];
        left += kLeftOut[l] * delayed[l];
        right += kRightOut[l] * delayed[l];
    }
    outLeft = left;
    outRight = right;
    const Lanes written = feedback(lines, low, delayed, inLeft, inRight);
    for (int l = 0; l < Reverb::kLines; ++l) {
        lines.rings[l][write] = written[l];
    }
    write = (write + 1) & lines.mask;
}

// All eight lines side by side in one AVX2 register. Every line reads more than a run's
// frames back (see prepare()), so a run writes none of what it reads. Only built for
// AVX2: in two SSE halves the lines took 2.4 times the scalar loop's time.
[[gnu::target("avx2")]] void runLinesWide(const LineBank& bank, const float* inLeft,
                                          const float* inRight, float* outLeft, float* outRight,
                                          int count) {
    WideLines lines{{},
                    bank.lengths,
                    bank.ringMask,
                    load(bank.lowGain.data()),
                    load(bank.highGain.data()),
                    load(kSigns.data()),
                    bank.crossover};
    for (int l = 0; l < Reverb::kLines; ++l) {
        lines.rings[l] = bank.line(l);
    }
    Lanes low = load(bank.lowBand.data());
    std::size_t write = bank.write;
    for (int i = 0; i < count;) {
        if (i + kLanes <= count && !lanesWrap(lines, write)) {
            runLanes(lines, write, low, inLeft + i, inRight + i, outLeft + i, outRight + i);
            i += kLanes;
        } else {
            runFrame(lines, write, low, inLeft[i], inRight[i], outLeft[i], outRight[i]);
            ++i;
        }
    }
    bank.write = write;
    store(bank.lowBand.data(), low);
}

// Runs of at most the diffuser's length read only samples written before them, so
// kLanes frames go side by side while the diffuser is that long; where the reads or the
// writes wrap round the ring they go one at a time.
[[gnu::target("avx2")]] void diffuseWide(const Diffuser& diffuser, float* x, int count) {
    // A local write position: the ring's stores could otherwise alias the diffuser's.
    std::size_t write = diffuser.write;
    const Diffuser d{diffuser.ring, diffuser.mask, write, diffuser.length};
    int i = 0;
    if (d.length >= kLanes) {
        for (; i + kLanes <= count; i += kLanes) {
            const std::size_t read = (write - d.length) & d.mask;
            if (std::max(read, write) + kLanes > d.mask + 1) {
                for (int k = i; k < i + kLanes; ++k) {
                    x[k] = diffuse(d, x[k]);
                }
                continue;
            }
            const Lanes delayed = load(d.ring + read);
            const Lanes w = load(x + i) + kDiffusion * delayed;
            store(d.ring + write, w);
            store(x + i, delayed - kDiffusion * w);
            write = (write + kLanes) & d.mask;
        }
    }
    for (; i < count; ++i) {
        x[i] = diffuse(d, x[i]);
    }
    diffuser.write = write;
}

using RunValues = std::array<float, kCoefficientUpdateFrames>;

// The ramps' values for a run, stepped through in the same sequence of additions as
// Ramp::next(). Settled ones need no chain of additions: after the first, adding a zero
// step gives back what it is added to.
[[gnu::target("avx2")]] void rampValues(RunRamps ramps, RunValues& gain, RunValues& wet,
                                        RunValues& dry, int count) {
    if (ramps.inputGain.step == 0.0 && ramps.wet.step == 0.0 && ramps.dry.step == 0.0) {
        for (auto [ramp, values] : {std::pair{ramps.inputGain, &gain}, std::pair{ramps.wet, &wet},
                                    std::pair{ramps.dry, &dry}}) {
            (*values)[0] = static_cast<float>(ramp.next());
            std::fill_n(values->begin() + 1, count - 1, static_cast<float>(ramp.next()));
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        gain[i] = static_cast<float>(ramps.inputGain.next());
        wet[i] = static_cast<float>(ramps.wet.next());
        dry[i] = static_cast<float>(ramps.dry.next());
    }
}

// What runScalar() does, frames and lines side by side.
[[gnu::target("avx2")]] void runWide(const LineBank& bank, const std::array<Diffuser, 4>& diffusers,
                                     float* frame, int count, RunRamps ramps) {
    RunValues gain;
    RunValues wet;
    RunValues dry;
    rampValues(ramps, gain, wet, dry, count);
    std::array<float, kCoefficientUpdateFrames> inLeft;
    std::array<float, kCoefficientUpdateFrames> inRight;
    for (int i = 0; i < count; ++i) {
        inLeft[i] = frame[2 * i] * gain[i];
        inRight[i] = frame[2 * i + 1] * gain[i];
    }
    diffuseWide(diffusers[0], inLeft.data(), count);
    diffuseWide(diffusers[1], inLeft.data(), count);
    diffuseWide(diffusers[2], inRight.data(), count);
    diffuseWide(diffusers[3], inRight.data(), count);
    std::array<float, kCoefficientUpdateFrames> outLeft;
    std::array<float, kCoefficientUpdateFrames> outRight;
    runLinesWide(bank, inLeft.data(), inRight.data(), outLeft.data(), outRight.data(), count);
    for (int i = 0; i < count; ++i) {
        frame[2 * i] = dry[i] * frame[2 * i] + wet[i] * outLeft[i];
        frame[2 * i + 1] = dry[i] * frame[2 * i + 1] + wet[i] * outRight[i];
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
    // The diffusers' rings hold a run beyond their longest length and are long enough that
    // runs seldom wrap round them (see diffuseWide()).
    std::size_t longest = 0;
    for (std::size_t d = 0; d < diffuserLengths_.size(); ++d) {
        diffuserLengths_[d] =
            static_cast<std::size_t>(std::round(kDiffuserMs[d] * sampleRate / 1000.0));
        longest = std::max(longest, diffuserLengths_[d]);
    }
    std::size_t samples = kDiffuserRingMin;
    while (samples < longest + kCoefficientUpdateFrames) {
        samples <<= 1;
    }
    for (std::vector<float>& ring : diffuserRings_) {
        ring.assign(samples, 0.0f);
    }
    diffuserMask_ = samples - 1;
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
        for (std::vector<float>& ring : diffuserRings_) {
            std::fill(ring.begin(), ring.end(), 0.0f);
        }
    }
    write_ = 0;
    diffuserWrites_.fill(0);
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
    const bool wide = path == Path::Widest && kWide;
    started_ = true;
    const LineBank bank{ring_.data(), ringMask_, write_,   lengths_,
                        lowGain_,     highGain_, lowBand_, crossover_};
    const auto diffuser = [this](std::size_t d) {
        return Diffuser{diffuserRings_[d].data(), diffuserMask_, diffuserWrites_[d],
                        diffuserLengths_[d]};
    };
    const std::array<Diffuser, 4> diffusers{diffuser(0), diffuser(1), diffuser(2), diffuser(3)};
    for (int start = 0; start < frames; start += kCoefficientUpdateFrames) {
        const int count = std::min(kCoefficientUpdateFrames, frames - start);
        if (!(log2Time_.settled() && highFreqRatio_.settled())) {
            log2Time_.advance(count);
            highFreqRatio_.advance(count);
            updateDamping();
        }
        const RunRamps ramps{rampOver(inputGain_, count, 0.5), rampOver(wet_, count, wetNormal_),
                             rampOver(dry_, count)};
        float* frame = stereo + 2 * start;
        if (wide) {
#if defined(__x86_64__)
            runWide(bank, diffusers, frame, count, ramps);
#endif
        } else {
            runScalar(bank, diffusers, frame, count, ramps);
        }
    }
}

} // namespace platform::audio::dsp
