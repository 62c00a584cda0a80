#include "core/engine/SessionStepper.h"

#include <algorithm>
#include <cmath>

#include "core/model/Graph.h"

bool CSessionStepper::isSteady() const {
    return !graph_ || graph_->isFlat();
}

double CSessionStepper::curveLevel(double t) const {
    return graph_ ? graph_->evaluate(t) : 0.0;
}

void CSessionStepper::beginPeriod(double periodStart) {
    cycle_.cyclesPerSecond = sessionCyclesPerSecond(currentTime());
    cycle_.periodStart = periodStart;
    cycle_.periodFrames = sampleRate_ / cycle_.cyclesPerSecond;
}

void CSessionStepper::start(FrameCount position, int sampleRate, FrameCount totalFrames) {
    position_ = position;
    sampleRate_ = sampleRate;
    totalFrames_ = totalFrames;
    beginPeriod(position);
    cycle_.nextBoundary = position + cycle_.periodFrames;
    blockStartValid_ = false;
}

void CSessionStepper::setPosition(FrameCount frame) {
    if (blockStartValid_ && blockStartPosition_ == frame) {
        cycle_ = blockStartCycle_;
        position_ = frame;
        return;
    }
    position_ = frame;
    blockStartValid_ = true;
    blockStartPosition_ = frame;
    blockStartCycle_ = cycle_;
}

void CSessionStepper::stepFrames(FrameCount frames) {
    const FrameCount end = position_ + frames;
    while (position_ < end) {
        if (cycle_.nextBoundary <= position_)
            beginNextPeriod();
        position_ = nextFrameAtBoundary(cycle_.nextBoundary, position_, end);
    }
}

void CSessionStepper::beginNextPeriod() {
    double boundary = cycle_.nextBoundary;
    beginPeriod(boundary);
    cycle_.nextBoundary = boundary + std::floor(cycle_.periodFrames);
}

double CBrainwavesGlobal::frequencyOfLevel(double level) {
    return std::max(level * 99.9 + 0.1, 0.1);
}

double CBrainwavesGlobal::sessionCyclesPerSecond(double t) const {
    return frequencyOfLevel(curveLevel(t));
}

double CBilateralGlobal::rateOfLevel(double level) {
    return std::max(level * 1199.0 + 1.0, 1.0);
}

double CBilateralGlobal::sessionCyclesPerSecond(double t) const {
    return rateOfLevel(curveLevel(t)) / 60.0;
}
