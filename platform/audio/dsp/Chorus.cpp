#include "platform/audio/dsp/Chorus.h"

#include "platform/audio/dsp/NoDenormals.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// A step's ramps and the oscillator across it.
struct Step {
    Ramp dry;
    Ramp wet;
    Ramp feedback;
    Ramp sweep;
    Ramp centre;
    std::array<double, 2> start; // oscillator, left and right
    std::array<double, 2> slope; // per frame
};

double delayAt(const Step& step, int channel, int i, double sweep, double centre) {
    return std::max(1.0, centre + sweep * (step.start[channel] + step.slope[channel] * i));
}

void mixFrame(DelayLine& line, float& sample, double delay, float dry, float wet, float feedback) {
    const float delayed = line.read(delay);
    line.write(sample + feedback * delayed);
    sample = dry * sample + wet * delayed;
}

// The reference: frame after frame, each read after the last write.
void mixFrames(std::array<DelayLine, 2>& lines, float* frame, int count, Step& step) {
    for (int i = 0; i < count; ++i) {
        const auto dryGain = static_cast<float>(step.dry.next());
        const auto wetGain = static_cast<float>(step.wet.next());
        const auto feedbackGain = static_cast<float>(step.feedback.next());
        const double sweepNow = step.sweep.next();
        const double centreNow = step.centre.next();
        for (int channel = 0; channel < 2; ++channel) {
            mixFrame(lines[channel], frame[2 * i + channel],
                     delayAt(step, channel, i, sweepNow, centreNow), dryGain, wetGain,
                     feedbackGain);
        }
    }
}

using StepValues = std::array<double, kOscillatorStep>;
using StepSamples = std::array<float, kOscillatorStep>;

// What the ramps give frame by frame over a whole step.
struct StepFrames {
    StepSamples dry;
    StepSamples wet;
    StepSamples feedback;
    StepValues sweep;
    StepValues centre;

    explicit StepFrames(Step& step)
        : dry(valuesOver<kOscillatorStep, float>(step.dry)),
          wet(valuesOver<kOscillatorStep, float>(step.wet)),
          feedback(valuesOver<kOscillatorStep, float>(step.feedback)),
          sweep(valuesOver<kOscillatorStep>(step.sweep)),
          centre(valuesOver<kOscillatorStep>(step.centre)) {}
};

// mixFrames() with the ramps' values fetched ahead.
void mixFramesOf(std::array<DelayLine, 2>& lines, float* frame, const Step& step,
                 const StepFrames& frames) {
    for (int i = 0; i < kOscillatorStep; ++i) {
        for (int channel = 0; channel < 2; ++channel) {
            mixFrame(lines[channel], frame[2 * i + channel],
                     delayAt(step, channel, i, frames.sweep[i], frames.centre[i]), frames.dry[i],
                     frames.wet[i], frames.feedback[i]);
        }
    }
}

#if defined(__x86_64__)
// delayAt() for four frames from the first, in its order of operations, but for the
// clamp to 1: a delay that short sends the step to the frame loop anyway.
[[gnu::target("avx2")]] __m256d delaysAt(const Step& step, int channel, int first,
                                         const StepFrames& frames) {
    const __m256d i = _mm256_add_pd(_mm256_set1_pd(first), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0));
    const __m256d oscillator = _mm256_add_pd(_mm256_set1_pd(step.start[channel]),
                                             _mm256_mul_pd(_mm256_set1_pd(step.slope[channel]), i));
    return _mm256_add_pd(_mm256_loadu_pd(&frames.centre[first]),
                         _mm256_mul_pd(_mm256_loadu_pd(&frames.sweep[first]), oscillator));
}

// DelayLine::read() for eight frames from the first, as it will be once the step wrote the
// frames before them. The delays are far below 2^31, so truncated to 32 bits they give
// the whole samples that size_t does, and the positions keep their low bits.
[[gnu::target("avx2")]] __m256 readAfter(const DelayLine& line, const double* delays, int first) {
    const __m256d low = _mm256_loadu_pd(delays);
    const __m256d high = _mm256_loadu_pd(delays + 4);
    const __m128i wholeLow = _mm256_cvttpd_epi32(low);
    const __m128i wholeHigh = _mm256_cvttpd_epi32(high);
    const __m256 fraction =
        _mm256_set_m128(_mm256_cvtpd_ps(_mm256_sub_pd(high, _mm256_cvtepi32_pd(wholeHigh))),
                        _mm256_cvtpd_ps(_mm256_sub_pd(low, _mm256_cvtepi32_pd(wholeLow))));
    const __m256i frames =
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(line.lastWritten()) + first),
                         _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i mask = _mm256_set1_epi32(static_cast<std::int32_t>(line.mask()));
    const __m256i olderAt = _mm256_sub_epi32(frames, _mm256_set_m128i(wholeHigh, wholeLow));
    const float* ring = line.samples();
    const __m256 b = _mm256_i32gather_ps(ring, _mm256_and_si256(olderAt, mask), 4);
    const __m256 a = _mm256_i32gather_ps(
        ring, _mm256_and_si256(_mm256_add_epi32(olderAt, _mm256_set1_epi32(1)), mask), 4);
    return _mm256_add_ps(a, _mm256_mul_ps(fraction, _mm256_sub_ps(b, a)));
}

// When every delay of the step is at least a step, no read sees a sample written in it:
// the reads go first and then the frames side by side, each sample with the reference's
// operations in its order. Otherwise the frame loop. The ramps' values are fetched here,
// so that the wide loads find them in whole wide stores.
[[gnu::target("avx2")]] void mixStepWide(std::array<DelayLine, 2>& lines, float* frame,
                                         Step& step) {
    const StepFrames frames(step);
    std::array<StepValues, 2> delays;
    __m256d shortOnes = _mm256_setzero_pd();
    for (int channel = 0; channel < 2; ++channel) {
        for (int i = 0; i < kOscillatorStep; i += 4) {
            const __m256d delay = delaysAt(step, channel, i, frames);
            // Below a step, or NaN.
            shortOnes = _mm256_or_pd(
                shortOnes, _mm256_cmp_pd(delay, _mm256_set1_pd(kOscillatorStep), _CMP_NGE_UQ));
            _mm256_storeu_pd(&delays[channel][i], delay);
        }
    }
    if (_mm256_movemask_pd(shortOnes) != 0) {
        mixFramesOf(lines, frame, step, frames);
        return;
    }
    std::array<StepSamples, 2> delayed;
    for (int channel = 0; channel < 2; ++channel) {
        for (int i = 0; i < kOscillatorStep; i += 8) {
            _mm256_storeu_ps(&delayed[channel][i],
                             readAfter(lines[channel], &delays[channel][i], i));
        }
    }
    std::array<StepSamples, 2> written;
    for (int i = 0; i < kOscillatorStep; ++i) {
        for (int channel = 0; channel < 2; ++channel) {
            const float sample = frame[2 * i + channel];
            written[channel][i] = sample + frames.feedback[i] * delayed[channel][i];
            frame[2 * i + channel] = frames.dry[i] * sample + frames.wet[i] * delayed[channel][i];
        }
    }
    for (int channel = 0; channel < 2; ++channel) {
        lines[channel].writeRun(written[channel].data(), kOscillatorStep);
    }
}
#endif

void mixStep(std::array<DelayLine, 2>& lines, float* frame, Step& step) {
#if defined(__x86_64__)
    static const bool kWide = __builtin_cpu_supports("avx2");
    if (kWide) {
        mixStepWide(lines, frame, step);
        return;
    }
#endif
    mixFramesOf(lines, frame, step, StepFrames(step));
}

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
        Step step{rampOver(dry_, count),
                  rampOver(wet_, count),
                  rampOver(feedback_, count),
                  rampOver(depth_, count, delay_.current()),
                  rampOver(delay_, count),
                  {left0, right0},
                  {(leftEnd - left0) / count, (rightEnd - right0) / count}};
        float* frame = stereo + 2 * start;
        if (path == Path::Widest && count == kOscillatorStep) {
            mixStep(lines_, frame, step);
        } else {
            mixFrames(lines_, frame, count, step);
        }
        phase_ = wrapped(endPhase);
    }
}

} // namespace platform::audio::dsp
