#include "core/engine/SoundTone.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/model/SegmentTone.h"

namespace {
// Below this a partial has no period worth waiting for: it stays silent and looks again
// on the next frame, so a carrier that the beat pushes through 0 Hz never holds it.
constexpr double kLowestPartialHz = 1.0;
} // namespace

CSoundTone::~CSoundTone() {
    terminate();
}

bool CSoundTone::init() {
    if (!CSound::init()) {
        return false;
    }
    auto* tone = static_cast<CSegmentTone*>(segment_);
    tone->carrier.prepare(static_cast<int>(sampleRate_));
    brainwaveBlock_ = &tone->brainwaves;
    // Partials at or above 0.45 x rate would alias or sit on the filters' clamp.
    highestPartial_ = std::min(20000.0, 0.45 * sampleRate_);
    const double position = position_;
    beat_ = 0.0;
    beatValidUntil_ = position;
    for (Bank* bank : {&left_, &right_}) {
        for (Partial& partial : *bank) {
            partial = Partial{};
            partial.periodStart = position;
            partial.nextBoundary = position;
        }
    }
    return true;
}

bool CSoundTone::terminate() {
    return CSound::terminate();
}

void CSoundTone::startPeriod(Partial& partial, double frequency, double position) {
    partial.frequency = frequency;
    if (frequency < kLowestPartialHz) {
        partial.silent = true;
        partial.periodStart = position;
        partial.nextBoundary = position + 1.0;
        return;
    }
    partial.silent = false;
    partial.periodStart = partial.nextBoundary;
    partial.periodFrames = sampleRate_ / frequency;
    partial.nextBoundary += partial.periodFrames;
    const double step = 2.0 * std::numbers::pi / partial.periodFrames;
    partial.stepRe = std::cos(step);
    partial.stepIm = std::sin(step);
    partial.phasorPosition = -1.0;
}

inline double CSoundTone::partialValue(Partial& partial, double frequency, double position) {
    if (partial.nextBoundary <= position) {
        startPeriod(partial, frequency, position);
        if (partial.silent) {
            return 0.0;
        }
    }
    earliestBoundary_ = std::min(earliestBoundary_, partial.nextBoundary);
    if (partial.silent) {
        return 0.0;
    }
    if (partial.phasorPosition + 1.0 == position) {
        const double re = partial.re * partial.stepRe - partial.im * partial.stepIm;
        partial.im = partial.re * partial.stepIm + partial.im * partial.stepRe;
        partial.re = re;
    } else {
        const double phase =
            2.0 * std::numbers::pi * (position - partial.periodStart) / partial.periodFrames;
        partial.re = std::cos(phase);
        partial.im = std::sin(phase);
    }
    partial.phasorPosition = position;
    return partial.im;
}

double CSoundTone::partialSum(Bank& bank, double carrier, int partials) {
    const double position = position_;
    double sum = 0.0;
    double weights = 0.0;
    double weight = 1.0;
    for (int k = 1; k <= partials; ++k) {
        const double frequency = k * carrier;
        if (frequency > highestPartial_) {
            break;
        }
        sum += weight * partialValue(bank[k - 1], frequency, position);
        weights += weight;
        weight *= 0.9;
    }
    return weights > 0.0 ? sum / weights : 0.0;
}

bool CSoundTone::renderFrame(float frame[2], unsigned) {
    auto* tone = static_cast<CSegmentTone*>(segment_);
    const bool binaural = brainwaveBlock_->kind.load() == TypeBrainwave::BinauralBeat;
    const double position = position_;
    double beat = 0.0;
    if (brainwaveBlock_->toneBinaural && binaural) {
        // An own frequency may be a random walk, which moves with every reading.
        if (brainwaveBlock_->ownFrequency.load() || position >= beatValidUntil_) {
            beat_ = brainwaveBlock_->getFrequency();
        }
        beat = beat_;
    }
    const bool split = brainwaveBlock_->enabled.load() && binaural;
    const double carrier = tone->carrier.evaluate(segmentTime());
    const double leftCarrier = split ? carrier - beat / 2.0 : carrier;
    const double rightCarrier = split ? carrier + beat / 2.0 : carrier;
    const int partials =
        std::clamp(static_cast<int>(tone->overtones.getValue()) + 1, 1, kMaxPartials);
    earliestBoundary_ = std::numeric_limits<double>::infinity();
    frame[0] = static_cast<float>(partialSum(left_, leftCarrier, partials));
    frame[1] = static_cast<float>(partialSum(right_, rightCarrier, partials));
    // With no partial sounding, look again on the next frame.
    beatValidUntil_ = std::isinf(earliestBoundary_) ? position + 1.0 : earliestBoundary_;
    return true;
}
