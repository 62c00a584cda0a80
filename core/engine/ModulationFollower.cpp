#include "core/engine/ModulationFollower.h"

void CModulationFollower::start(const CSessionStepper* stepper, FrameCount position, int sampleRate,
                                FrameCount segmentStartFrame, FrameCount segmentEndFrame) {
    stepper_ = stepper;
    position_ = position;
    sampleRate_ = sampleRate;
    segmentStartFrame_ = segmentStartFrame;
    segmentEndFrame_ = segmentEndFrame;
    ownCycle_ = CModulationCycle{};
    ownCycle_.nextBoundary = static_cast<double>(position);
}
