#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "core/base/Random.h"
#include "core/engine/EffectsChain.h"
#include "core/engine/FrameSource.h"
#include "core/engine/SessionStepper.h"
#include "core/engine/Sound.h"

class CSegment;

inline constexpr unsigned kMixerBlockFrames = 20000;

// One internal track of the mixer: every other segment of a session track, so that two
// neighbouring segments of the track may overlap.
struct CMixerLane {
    // The track is audible and the lane has segments; the view changes it while playing.
    std::atomic<bool> active = false;
    std::vector<CSegment*> segments;
    int index = -1; // the current segment, -1 before the first is found
    FrameCount startFrame = 0;
    FrameCount endFrame = 0;
    // Declared before the sound, which closes it when destroyed.
    std::unique_ptr<CEffectsChain> effects;
    std::unique_ptr<CSound> sound;
    // While playing: the generator the loader prepares the next segment on. The loader owns
    // it while prepared is -1; then it holds that segment, ready, until the mixer swaps it
    // in (or gives it back) and stores -1.
    std::unique_ptr<CSound> spare;
    std::atomic<int> prepared = -1;
    // File kinds while playing: the raw frames are made on the loader by generators of their
    // own, one segment ahead, into two sources; the mixer reads the one of playingSlot.
    bool streamed = false;
    std::array<std::unique_ptr<CSound>, 2> producers;
    std::array<std::unique_ptr<CFrameSource>, 2> sources;
    std::atomic<int> preparedSlot = -1;
    std::atomic<int> playingSlot = -1;
    // The loader's own: which sources it still fills, and up to which segment position.
    std::array<bool, 2> producing = {};
    std::array<FrameCount, 2> producingEnd = {};
    // Sources whose first frames are made and whose maker has the rest of its preparation
    // left (finishSource).
    std::array<bool, 2> finishing = {};
    // The segment whose generator the mixer needs next; -1 when none.
    std::atomic<int> wanted = -1;
    // Frames of this block that were silent because their preparation was not ready.
    unsigned lateFrames = 0;
    std::vector<float> block; // kMixerBlockFrames stereo frames
    bool needsInit = true;
    // First frame of the block that the effects chain has not processed yet.
    unsigned unprocessedFrom = 0;
    // The chain's run from unprocessedFrom to the block's end is left to the mixer.
    bool chainPending = false;
    // The lane's block holds this block's frames (false: the lane was silent throughout).
    bool rendered = false;
    // In this block its generator failed, or it gave frames that are not finite numbers.
    bool failed = false;
    bool notFinite = false;
    // The session frame the lane renders next.
    FrameCount frame = 0;
    // The lane's own session steppers and random numbers: whichever thread renders it and
    // whatever the other lanes did, it steps and draws the same.
    std::unique_ptr<CBrainwavesGlobal> brainwaves;
    std::unique_ptr<CBilateralGlobal> bilateral;
    CRandomStream random;

    int count() const { return static_cast<int>(segments.size()); }
    bool hasCurrentSegment() const { return index >= 0 && index < count(); }
};
