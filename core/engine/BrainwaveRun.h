#pragma once
#include "core/engine/ModulationFollower.h"
#include "core/engine/PropertyRun.h"
#include "core/model/BrainwavesLocal.h"

class CBrainwavesGlobal;

// What a sounding segment's brainwave block changes while it plays: the block itself keeps
// only what the user edits.
class CBrainwaveRun {
public:
    void start(const CBrainwavesLocal& block, const CBrainwavesGlobal* stepper, FrameCount position,
               int sampleRate, FrameCount segmentStartFrame, FrameCount segmentEndFrame);
    // Multiplies one frame by the block's gains; nothing happens while the block is off.
    void process(double& left, double& right);
    // Where process would change no sample (the tone makes its binaural beat itself and no
    // random walk is read), frames are counted without visiting each.
    bool needsEveryFrame() const {
        if (!block_->enabled.load())
            return false;
        const bool ownWalk = block_->ownFrequency.load() &&
                             block_->frequency.getMode() == TypePropertyMode::AutoGraph;
        return block_->kind.load() != TypeBrainwave::BinauralBeat || !block_->toneBinaural ||
               ownWalk || block_->strength.getMode() == TypePropertyMode::AutoGraph;
    }
    void skip(FrameCount frames);
    // The beat frequency at a session frame of the segment.
    double getFrequencyAt(FrameCount frame);
    // getFrequencyAt gives one value for every frame.
    bool hasSteadyFrequency() const;

private:
    double ownFrequencyAt(FrameCount frame);
    const CModulationCycle& currentCycle();

    const CBrainwavesLocal* block_ = nullptr;
    CPropertyRun strength_;
    CPropertyRun frequency_;
    CModulationFollower follower_;
};
