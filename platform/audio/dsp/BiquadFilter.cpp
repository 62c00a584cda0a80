/*
 * Filters interleaved stereo in short chunks while its settings glide towards their targets.
 * setParameters() only moves the targets of the smoothed values; process() advances them chunk by
 * chunk and has updateCoefficients() derive the section from where they stand. A separate weight
 * per channel blends dry and filtered sound, and settled weights of 0 or 1 take shorter routes.
 * prepare() comes first, since it gives the smoothers and the design functions their sample rate.
 */
#include "platform/audio/dsp/BiquadFilter.h"

#include "platform/audio/dsp/NoDenormals.h"

#include <algorithm>
#include <cmath>

namespace platform::audio::dsp {

void BiquadFilter::prepare(double sampleRate) {
    sampleRate_ = sampleRate;
    for (SmoothedValue* value : {&log2Cutoff_, &bandwidthOctaves_, &q_, &weight_[0], &weight_[1]}) {
        value->prepare(sampleRate, kParameterGlideMs);
    }
    reset();
}

void BiquadFilter::reset() {
    started_ = false;
    // The floor of 1 Hz keeps the logarithm finite. In log2 equal steps are equal musical
    // intervals: midway between 500 and 2000 Hz lies 1000 Hz.
    log2Cutoff_.snap(std::log2(std::max(params_.cutoffHz, 1.0)));
    bandwidthOctaves_.snap(params_.bandwidthOctaves);
    q_.snap(params_.q);
    for (int channel = 0; channel < 2; ++channel) {
        weight_[channel].snap(selected(params_.channels, channel));
        state_[channel].reset();
    }
    // Comes last because it reads the values snapped above.
    updateCoefficients();
}

void BiquadFilter::setParameters(const BiquadFilterParams& params) {
    // Compared before params_ is overwritten, or the change would go unseen.
    const bool typeChanged = params.type != params_.type;
    params_ = params;
    log2Cutoff_.setTarget(std::log2(std::max(params.cutoffHz, 1.0)));
    bandwidthOctaves_.setTarget(params.bandwidthOctaves);
    q_.setTarget(params.q);
    for (int channel = 0; channel < 2; ++channel) {
        weight_[channel].setTarget(selected(params.channels, channel));
    }
    // The type does not glide, and process() recomputes coefficients only while a smoothed value
    // moves, so with settled values a new type would otherwise have no effect.
    if (typeChanged) {
        updateCoefficients();
    }
    if (!started_) {
        reset();
    }
}

void BiquadFilter::updateCoefficients() {
    const double cutoff = std::exp2(log2Cutoff_.current());
    // Switching between bandwidth and Q is a jump by nature; within either it glides.
    const double bandwidth = params_.bandwidthOctaves > 0.0 ? bandwidthOctaves_.current() : 0.0;
    // A bandwidth of 0 makes the design functions use q.
    coefficients_ = params_.type == PassType::LowPass
                        ? lowPassCoefficients(sampleRate_, cutoff, bandwidth, q_.current())
                        : highPassCoefficients(sampleRate_, cutoff, bandwidth, q_.current());
}

void BiquadFilter::process(float* stereo, int frames) {
    ScopedNoDenormals noDenormals;
    started_ = true;
    for (int start = 0; start < frames; start += kCoefficientUpdateFrames) {
        const int count = std::min(kCoefficientUpdateFrames, frames - start);
        float* frame = stereo + 2 * start;
        // The three advance together by the frames really in this chunk, the last of which may be
        // short; the coefficients then hold for the whole chunk.
        if (!(log2Cutoff_.settled() && bandwidthOctaves_.settled() && q_.settled())) {
            log2Cutoff_.advance(count);
            bandwidthOctaves_.advance(count);
            q_.advance(count);
            updateCoefficients();
        }
        if (weight_[0].settled() && weight_[0].current() == 1.0 && weight_[1].settled() &&
            weight_[1].current() == 1.0) {
            BiquadState::processStereo(state_[0], state_[1], coefficients_, frame, count);
            continue;
        }
        for (int channel = 0; channel < 2; ++channel) {
            SmoothedValue& weight = weight_[channel];
            BiquadState& state = state_[channel];
            if (weight.settled() && weight.current() == 1.0) {
                for (int i = 0; i < count; ++i) {
                    float& sample = frame[2 * i + channel];
                    sample = static_cast<float>(state.process(coefficients_, sample));
                }
            } else if (weight.settled() && weight.current() == 0.0) {
                // Keep the filter warm so that selecting the channel later fades in cleanly.
                for (int i = 0; i < count; ++i) {
                    state.process(coefficients_, frame[2 * i + channel]);
                }
            } else {
                for (int i = 0; i < count; ++i) {
                    float& sample = frame[2 * i + channel];
                    const double filtered = state.process(coefficients_, sample);
                    // With weight 0.25, a dry 0.8 and a filtered 0.4 give 0.8 + 0.25 * (0.4 - 0.8)
                    // = 0.7. next() moves the weight once per frame.
                    sample = static_cast<float>(sample + weight.next() * (filtered - sample));
                }
            }
        }
    }
}

bool BiquadFilter::isSteadyOnBothChannels() const {
    return log2Cutoff_.settled() && bandwidthOctaves_.settled() && q_.settled() &&
           weight_[0].settled() && weight_[0].current() == 1.0 && weight_[1].settled() &&
           weight_[1].current() == 1.0;
}

// The filters have to be different objects and their blocks must not overlap. If either filter is
// still gliding or leaves a channel out, both go through process().
void BiquadFilter::processSideBySide(BiquadFilter& a, float* blockA, BiquadFilter& b, float* blockB,
                                     int frames) {
    if (!a.isSteadyOnBothChannels() || !b.isSteadyOnBothChannels()) {
        a.process(blockA, frames);
        b.process(blockB, frames);
        return;
    }
    ScopedNoDenormals noDenormals;
    // process() is bypassed here, so the flag is set by hand; left false, the next setParameters()
    // would reset the filter and clear its history in mid-stream.
    a.started_ = true;
    b.started_ = true;
    // Settled values mean constant coefficients, so the block needs no division into chunks.
    BiquadState::processTwoStereo(a.state_[0], a.state_[1], a.coefficients_, blockA, b.state_[0],
                                  b.state_[1], b.coefficients_, blockB, frames);
}

} // namespace platform::audio::dsp
