#pragma once
#include "core/engine/ModulationCycle.h"
#include "core/engine/SessionStepper.h"
#include "core/model/FrameCount.h"

// Where a brainwave or bilateral block stands in its segment while it sounds, and the
// period it follows there: the session stepper's, or one stepped from the block's own
// frequency or rate.
class CModulationFollower {
public:
    void start(const CSessionStepper* stepper, FrameCount position, int sampleRate,
               FrameCount segmentStartFrame, FrameCount segmentEndFrame);

    // Without a session stepper the block steps its own period.
    bool followsOwn(bool own) const { return own || !stepper_; }
    const CSessionStepper* getStepper() const { return stepper_; }
    FrameCount getPosition() const { return position_; }
    void advance() { ++position_; }

    double segmentTime() const { return segmentTimeAt(position_); }
    double segmentTimeAt(FrameCount frame) const {
        return segmentFraction(frame, segmentStartFrame_, segmentEndFrame_);
    }

    // The period of the current frame. ownCyclesPerSecond is called only when the block
    // follows its own period, as reading a random walk moves it.
    template <class OwnRate>
    const CModulationCycle& currentCycle(bool own, OwnRate&& ownCyclesPerSecond) {
        if (!followsOwn(own))
            return stepper_->getCycle();
        stepOwnCycle(ownCycle_, static_cast<double>(position_), sampleRate_, ownCyclesPerSecond());
        return ownCycle_;
    }

    // The same as frames calls of currentCycle and advance, visiting only the frames at
    // the own period's boundaries.
    template <class OwnRate> void skip(FrameCount frames, bool own, OwnRate&& ownCyclesPerSecond) {
        const FrameCount end = position_ + frames;
        if (!followsOwn(own)) {
            position_ = end;
            return;
        }
        while (position_ < end) {
            if (ownCycle_.nextBoundary <= position_)
                stepOwnCycle(ownCycle_, static_cast<double>(position_), sampleRate_,
                             ownCyclesPerSecond());
            position_ = nextFrameAtBoundary(ownCycle_.nextBoundary, position_, end);
        }
    }

    // How far the current frame is through the cycle's period, 0..1.
    double phaseIn(const CModulationCycle& cycle) const {
        return cycle.periodFrames > 0.0
                   ? (static_cast<double>(position_) - cycle.periodStart) / cycle.periodFrames
                   : 0.0;
    }

private:
    const CSessionStepper* stepper_ = nullptr;
    FrameCount position_ = 0;
    int sampleRate_ = 44100;
    FrameCount segmentStartFrame_ = 0;
    FrameCount segmentEndFrame_ = 0;
    CModulationCycle ownCycle_;
};
