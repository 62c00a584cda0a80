#include "platform/audio/dsp/ParametricEq.h"

#include "platform/audio/dsp/NoDenormals.h"

#include <algorithm>
#include <cmath>

namespace platform::audio::dsp {

void ParametricEq::prepare(double sampleRate) {
    sampleRate_ = sampleRate;
    for (SmoothedValue* value : {&log2Centre_, &bandwidthOctaves_, &gainDb_}) {
        value->prepare(sampleRate, kParameterGlideMs);
    }
    reset();
}

void ParametricEq::reset() {
    started_ = false;
    log2Centre_.snap(std::log2(std::max(params_.centreHz, 1.0)));
    bandwidthOctaves_.snap(params_.bandwidthSemitones / 12.0);
    gainDb_.snap(params_.gainDb);
    updateCoefficients();
    for (BiquadState& channel : state_) {
        channel.reset();
    }
}

void ParametricEq::setParameters(const ParametricEqParams& params) {
    params_ = params;
    log2Centre_.setTarget(std::log2(std::max(params.centreHz, 1.0)));
    bandwidthOctaves_.setTarget(params.bandwidthSemitones / 12.0);
    gainDb_.setTarget(params.gainDb);
    if (!started_) {
        reset();
    }
}

void ParametricEq::updateCoefficients() {
    coefficients_ = peakingCoefficients(sampleRate_, std::exp2(log2Centre_.current()),
                                        bandwidthOctaves_.current(), gainDb_.current());
}

void ParametricEq::process(float* stereo, int frames) {
    ScopedNoDenormals noDenormals;
    started_ = true;
    if (gainDb_.current() == 0.0 && log2Centre_.settled() && bandwidthOctaves_.settled() &&
        gainDb_.settled()) {
        // Flat for the whole block: only the history of its last frames is kept.
        for (int i = std::max(0, frames - 2); i < frames; ++i) {
            state_[0].passThrough(stereo[2 * i]);
            state_[1].passThrough(stereo[2 * i + 1]);
        }
        return;
    }
    for (int start = 0; start < frames; start += kCoefficientUpdateFrames) {
        const int count = std::min(kCoefficientUpdateFrames, frames - start);
        float* frame = stereo + 2 * start;
        const bool gliding =
            !(log2Centre_.settled() && bandwidthOctaves_.settled() && gainDb_.settled());
        if (gliding) {
            log2Centre_.advance(count);
            bandwidthOctaves_.advance(count);
            gainDb_.advance(count);
            updateCoefficients();
        } else if (gainDb_.current() == 0.0) {
            // A flat band is the identity; keep the history so a later boost starts cleanly.
            for (int i = std::max(0, count - 2); i < count; ++i) {
                state_[0].passThrough(frame[2 * i]);
                state_[1].passThrough(frame[2 * i + 1]);
            }
            continue;
        }
        BiquadState::processStereo(state_[0], state_[1], coefficients_, frame, count);
    }
}

bool ParametricEq::isSteadyAndShaping() const {
    return log2Centre_.settled() && bandwidthOctaves_.settled() && gainDb_.settled() &&
           gainDb_.current() != 0.0;
}

void ParametricEq::processInSeries(ParametricEq& a, ParametricEq& b, float* stereo, int frames) {
    if (frames <= 0 || !a.isSteadyAndShaping() || !b.isSteadyAndShaping()) {
        a.process(stereo, frames);
        b.process(stereo, frames);
        return;
    }
    ScopedNoDenormals noDenormals;
    a.started_ = true;
    b.started_ = true;
    BiquadState::processStereoInSeries(a.state_[0], a.state_[1], a.coefficients_, b.state_[0],
                                       b.state_[1], b.coefficients_, stereo, frames);
}

} // namespace platform::audio::dsp
