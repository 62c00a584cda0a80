#pragma once
#include "core/engine/ModulationFollower.h"
#include "core/engine/PropertyRun.h"
#include "core/model/BilateralLocal.h"

class CBilateralGlobal;

// What a sounding segment's bilateral block changes while it plays: the block itself keeps
// only what the user edits.
class CBilateralRun {
public:
    void start(const CBilateralLocal& block, const CBilateralGlobal* stepper, FrameCount position,
               int sampleRate, FrameCount segmentStartFrame, FrameCount segmentEndFrame);
    // Multiplies one frame by the block's gains; nothing happens while the block is off.
    void process(double& left, double& right);

private:
    const CModulationCycle& currentCycle();

    const CBilateralLocal* block_ = nullptr;
    CPropertyRun strength_;
    CPropertyRun rate_;
    CModulationFollower follower_;
};
