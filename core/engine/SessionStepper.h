#pragma once
#include "core/engine/ModulationCycle.h"
#include "core/model/FrameCount.h"

class CGraph;

// Follows a session curve frame by frame and hands out the modulation period that holds at
// the current frame. Every mixer lane steps a copy of its own from the run's start, so that
// lanes rendering side by side see the same periods.
class CSessionStepper {
public:
    CSessionStepper() = default;
    CSessionStepper(const CSessionStepper&) = delete;
    CSessionStepper& operator=(const CSessionStepper&) = delete;
    virtual ~CSessionStepper() = default;

    void setGraph(const CGraph* graph) { graph_ = graph; }
    // The session curve gives one value for the whole session.
    bool isSteady() const;
    void start(FrameCount position, int sampleRate, FrameCount totalFrames);
    // Back to the block's first frame: the whole state at that frame comes back, not only
    // the position, when the block was already rendered from there.
    void setPosition(FrameCount frame);
    // Inline: every lane steps both steppers every frame.
    const CModulationCycle& step() {
        if (cycle_.nextBoundary <= position_)
            beginNextPeriod();
        ++position_;
        return cycle_;
    }
    // The same as calling step() frames times, without visiting every frame.
    void stepFrames(FrameCount frames);
    const CModulationCycle& getCycle() const { return cycle_; }
    // The cycles per second the stepper has when it stands at the frame.
    double getCyclesPerSecondAt(FrameCount frame) const {
        return sessionCyclesPerSecond(timeOf(frame));
    }
    FrameCount getPosition() const { return position_; }

protected:
    // Cycles per second of the session curve at t = frame / total frames.
    virtual double sessionCyclesPerSecond(double t) const = 0;
    double curveLevel(double t) const;
    double currentTime() const { return timeOf(position_); }
    double timeOf(FrameCount frame) const {
        return totalFrames_ > 0 ? static_cast<double>(frame) / totalFrames_ : 0.0;
    }

private:
    void beginPeriod(double periodStart);
    void beginNextPeriod();

    const CGraph* graph_ = nullptr;
    FrameCount position_ = 0;
    int sampleRate_ = 44100;
    FrameCount totalFrames_ = 0;
    CModulationCycle cycle_;
    bool blockStartValid_ = false;
    FrameCount blockStartPosition_ = 0;
    CModulationCycle blockStartCycle_;
};

class CBrainwavesGlobal : public CSessionStepper {
public:
    // Hz at t: curve level x 99.9 + 0.1, never below 0.1.
    static double frequencyOfLevel(double level);

protected:
    double sessionCyclesPerSecond(double t) const override;
};

class CBilateralGlobal : public CSessionStepper {
public:
    // Cycles per minute at t: curve level x 1199 + 1, never below 1.
    static double rateOfLevel(double level);

protected:
    double sessionCyclesPerSecond(double t) const override;
};
