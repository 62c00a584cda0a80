#include "core/engine/SoundTone.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/engine/SpanKernels.h"
#include "core/model/SegmentTone.h"

namespace {
// Below this a partial has no period worth waiting for: it stays silent and looks again
// on the next frame, so a carrier that the beat pushes through 0 Hz never holds it.
constexpr double kLowestPartialHz = 1.0;
// Phasors are set from their phases at the frames that are multiples of this (rounding
// moves a turning phasor by about 1e-16 per frame).
constexpr FrameCount kReanchorFrames = 65536;
// A run of rotations this short costs more to set up than frame by frame.
constexpr unsigned kShortestRun = 8;

static_assert(CSoundTone::kMaxPartials == spans::kMaxPartials);
} // namespace

CSoundTone::~CSoundTone() {
    terminate();
}

bool CSoundTone::init() {
    if (!CSound::init()) {
        return false;
    }
    const auto* tone = static_cast<const CSegmentTone*>(segment_);
    carrier_.start(tone->carrier, static_cast<int>(sampleRate_));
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
    if (frequency < kLowestPartialHz) {
        partial.frequency = frequency;
        partial.silent = true;
        partial.periodStart = position;
        partial.nextBoundary = position + 1.0;
        return;
    }
    // The same frequency as the period before keeps its step.
    const bool sameStep = !partial.silent && frequency == partial.frequency;
    partial.frequency = frequency;
    partial.silent = false;
    partial.periodStart = partial.nextBoundary;
    partial.periodFrames = sampleRate_ / frequency;
    partial.nextBoundary += partial.periodFrames;
    if (!sameStep) {
        const double step = 2.0 * std::numbers::pi / partial.periodFrames;
        partial.stepRe = std::cos(step);
        partial.stepIm = std::sin(step);
    }
    // At the same frequency the phasor simply turns on into the new period.
    if (!sameStep) {
        partial.phasorPosition = kNoPhasor;
    }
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
    if (partial.phasorPosition + 1.0 == position && !reanchor_) {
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
    double values[kMaxPartials];
    int count = 0;
    for (int k = 1; k <= partials; ++k) {
        const double frequency = k * carrier;
        if (frequency > highestPartial_) {
            break;
        }
        values[count++] = partialValue(bank[k - 1], frequency, position);
    }
    return spans::mixPartials(values, count);
}

bool CSoundTone::renderFrame(float frame[2], unsigned) {
    const auto* tone = static_cast<const CSegmentTone*>(segment_);
    const bool binaural = brainwaveBlock_->kind.load() == TypeBrainwave::BinauralBeat;
    const double position = position_;
    double beat = 0.0;
    if (brainwaveBlock_->toneBinaural && binaural) {
        // An own frequency may be a random walk, which moves with every reading.
        if (brainwaveBlock_->ownFrequency.load() || position >= beatValidUntil_) {
            beat_ = brainwaveRun_.getFrequencyAt(sessionFrame_);
        }
        beat = beat_;
    }
    const bool split = brainwaveBlock_->enabled.load() && binaural;
    const double carrier = carrier_.evaluate(segmentTime());
    const double leftCarrier = split ? carrier - beat / 2.0 : carrier;
    const double rightCarrier = split ? carrier + beat / 2.0 : carrier;
    const int partials =
        std::clamp(static_cast<int>(tone->overtones.getValue()) + 1, 1, kMaxPartials);
    leftCarrier_ = leftCarrier;
    rightCarrier_ = rightCarrier;
    partials_ = partials;
    reanchor_ = position_ % kReanchorFrames == 0;
    earliestBoundary_ = std::numeric_limits<double>::infinity();
    frame[0] = static_cast<float>(partialSum(left_, leftCarrier, partials));
    frame[1] = static_cast<float>(partialSum(right_, rightCarrier, partials));
    // With no partial sounding, look again on the next frame.
    beatValidUntil_ = std::isinf(earliestBoundary_) ? position + 1.0 : earliestBoundary_;
    return true;
}

int CSoundTone::soundingPartials(const Bank& bank, double carrier, bool fixedFrequency) const {
    int count = 0;
    while (count < partials_ && (count + 1) * carrier <= highestPartial_) {
        const Partial& partial = bank[count];
        if (partial.silent || (fixedFrequency && partial.frequency != (count + 1) * carrier)) {
            return -1;
        }
        ++count;
    }
    return count;
}

void CSoundTone::catchUpPeriods(Bank& bank, int partials, double last) {
    for (int k = 0; k < partials; ++k) {
        Partial& partial = bank[k];
        while (partial.nextBoundary <= last) {
            partial.periodStart = partial.nextBoundary;
            partial.nextBoundary += partial.periodFrames;
        }
    }
}

void CSoundTone::rotate(int leftPartials, int rightPartials, float* out, unsigned frames) {
    spans::PhasorBank phasors[2];
    Bank* banks[2] = {&left_, &right_};
    const int partials[2] = {leftPartials, rightPartials};
    for (int c = 0; c < 2; ++c) {
        phasors[c].partials = partials[c];
        for (int k = 0; k < partials[c]; ++k) {
            const Partial& partial = (*banks[c])[k];
            phasors[c].re[k] = partial.re;
            phasors[c].im[k] = partial.im;
            phasors[c].stepRe[k] = partial.stepRe;
            phasors[c].stepIm[k] = partial.stepIm;
        }
    }
    if (leftPartials == rightPartials) {
        spans::rotatePhasorPair(phasors[0], phasors[1], out, frames);
    } else {
        spans::rotatePhasors(phasors[0], out, frames);
        spans::rotatePhasors(phasors[1], out + 1, frames);
    }
    const double last = static_cast<double>(position_ + frames - 1);
    for (int c = 0; c < 2; ++c) {
        for (int k = 0; k < partials[c]; ++k) {
            Partial& partial = (*banks[c])[k];
            partial.re = phasors[c].re[k];
            partial.im = phasors[c].im[k];
            partial.phasorPosition = last;
        }
    }
}

bool CSoundTone::renderFrames(float* out, unsigned count, unsigned blockFrames) {
    const auto* tone = static_cast<const CSegmentTone*>(segment_);
    const FrameCount position = position_;
    const FrameCount sessionFrame = sessionFrame_;
    // With a constant carrier and a beat read only at period boundaries, nothing but the
    // partials' phases moves until the next boundary; with a beat that never changes
    // either, the boundaries change nothing and the phases turn on up to the next frame
    // that sets them from the phase.
    const bool steady = tone->carrier.getMode() == TypePropertyMode::Value &&
                        !(brainwaveBlock_->toneBinaural && brainwaveBlock_->ownFrequency.load());
    const bool beatUsed = brainwaveBlock_->toneBinaural && brainwaveBlock_->enabled.load() &&
                          brainwaveBlock_->kind.load() == TypeBrainwave::BinauralBeat;
    const bool fixed = steady && (!beatUsed || brainwaveRun_.hasSteadyFrequency());
    unsigned i = 0;
    while (i < count) {
        renderFrame(out + 2 * i, blockFrames);
        advance();
        ++i;
        if (!steady || i == count) {
            continue;
        }
        const double next = static_cast<double>(position_);
        double frames = 0.0;
        int left = -1;
        int right = -1;
        if (fixed) {
            left = soundingPartials(left_, leftCarrier_, true);
            right = soundingPartials(right_, rightCarrier_, true);
        }
        // Runs cross period boundaries only while every partial has the carrier's frequency;
        // a new carrier reaches each partial at its own boundary, so until then they run up
        // to the earliest one.
        const bool crossing = left >= 0 && right >= 0;
        if (crossing) {
            frames = static_cast<double>((kReanchorFrames - position_ % kReanchorFrames) %
                                         kReanchorFrames);
        } else if (earliestBoundary_ > next && !std::isinf(earliestBoundary_)) {
            frames = std::ceil(earliestBoundary_) - next;
            left = soundingPartials(left_, leftCarrier_, false);
            right = soundingPartials(right_, rightCarrier_, false);
        }
        const auto run = static_cast<unsigned>(std::min<double>(count - i, frames));
        if (run < kShortestRun || left < 0 || right < 0) {
            continue;
        }
        rotate(left, right, out + 2 * i, run);
        position_ += run;
        sessionFrame_ += run;
        i += run;
        if (crossing) {
            const auto last = static_cast<double>(position_ - 1);
            catchUpPeriods(left_, left, last);
            catchUpPeriods(right_, right, last);
        }
    }
    position_ = position;
    sessionFrame_ = sessionFrame;
    return true;
}
