#include "core/engine/BrainwaveRun.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/SessionStepper.h"

namespace {

constexpr double kMinimumFrequency = 0.1;

// Raised-cosine edges of an isochronic pulse with duty d, each 20 % of the on part.
double isochronicGain(double phase, double duty) {
    constexpr double pi = std::numbers::pi;
    double edge = 0.2 * duty;
    if (phase >= 0.0 && phase < edge)
        return (std::sin(phase / edge * pi + 1.5 * pi) + 1.0) / 2.0;
    if (phase >= duty - edge && phase < duty)
        return (std::sin((phase - (duty - edge)) / edge * pi + 0.5 * pi) + 1.0) / 2.0;
    if (phase >= edge && phase < duty - edge)
        return 1.0;
    return 0.0;
}

} // namespace

void CBrainwaveRun::start(const CBrainwavesLocal& block, const CBrainwavesGlobal* stepper,
                          FrameCount position, int sampleRate, FrameCount segmentStartFrame,
                          FrameCount segmentEndFrame) {
    block_ = &block;
    strength_.start(block.strength, sampleRate);
    frequency_.start(block.frequency, sampleRate);
    follower_.start(stepper, position, sampleRate, segmentStartFrame, segmentEndFrame);
}

double CBrainwaveRun::ownFrequencyAt(FrameCount frame) {
    return std::max(frequency_.evaluate(follower_.segmentTimeAt(frame)), kMinimumFrequency);
}

const CModulationCycle& CBrainwaveRun::currentCycle() {
    return follower_.currentCycle(block_->ownFrequency.load(),
                                  [this] { return ownFrequencyAt(follower_.getPosition()); });
}

double CBrainwaveRun::getFrequencyAt(FrameCount frame) {
    if (follower_.followsOwn(block_->ownFrequency.load()))
        return ownFrequencyAt(frame);
    return std::max(follower_.getStepper()->getCyclesPerSecondAt(frame), kMinimumFrequency);
}

bool CBrainwaveRun::hasSteadyFrequency() const {
    if (follower_.followsOwn(block_->ownFrequency.load()))
        return block_->frequency.getMode() == TypePropertyMode::Value;
    return follower_.getStepper()->isSteady();
}

void CBrainwaveRun::skip(FrameCount frames) {
    if (!block_->enabled.load())
        return;
    // The own cycle still keeps its periods, for a kind changed while playing.
    follower_.skip(frames, block_->ownFrequency.load(),
                   [this] { return ownFrequencyAt(follower_.getPosition()); });
}

void CBrainwaveRun::process(double& left, double& right) {
    if (!block_->enabled.load())
        return;
    const CModulationCycle& cycle = currentCycle();
    const double d = strength_.evaluate(follower_.segmentTime()) / 100.0;
    const int beatKind = block_->kind.load();
    // The tone makes the binaural beat itself; the cycle and the strength above are still
    // read, as a random walk moves with every reading.
    if (beatKind == TypeBrainwave::BinauralBeat && block_->toneBinaural) {
        follower_.advance();
        return;
    }
    double phase = follower_.phaseIn(cycle);
    switch (beatKind) {
    case TypeBrainwave::BinauralBeat: {
        double a = (std::sin(2.0 * std::numbers::pi * phase) + 1.0) / 2.0;
        left *= 1.0 - (1.0 - a) * d;
        right *= 1.0 - a * d;
        break;
    }
    case TypeBrainwave::MonauralBeat: {
        double a = (std::sin(2.0 * std::numbers::pi * phase) + 1.0) / 2.0;
        double gain = 1.0 - (1.0 - a) * d;
        left *= gain;
        right *= gain;
        break;
    }
    case TypeBrainwave::IsochronicBeat:
    case TypeBrainwave::IsochronicWide:
    case TypeBrainwave::IsochronicNarrow: {
        double duty = beatKind == TypeBrainwave::IsochronicBeat   ? 0.5
                      : beatKind == TypeBrainwave::IsochronicWide ? 0.75
                                                                  : 0.25;
        double gain = 1.0 - (1.0 - isochronicGain(phase, duty)) * d;
        left *= gain;
        right *= gain;
        break;
    }
    default:
        break;
    }
    follower_.advance();
}
