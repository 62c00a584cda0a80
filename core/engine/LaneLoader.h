#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/base/Random.h"
#include "core/engine/MixerLane.h"

// The playing mixer's loader thread: it prepares each lane's next segment on the lane's
// spare generator a few seconds before the segment starts (files opened and probed, clips
// and synthesizers made), so that the mixer thread only swaps it in. The hand-over is the
// lane's prepared index: the loader stores it when the spare is ready, the mixer takes the
// spare and clears it; neither waits for the other.
class CLaneLoader {
public:
    // The binding of a lane's segment as it is expected to start.
    using Binder = std::function<CSound::Binding(const CMixerLane& lane, int segment)>;
    // Tests: runs on the loader thread before each preparation, so that one can be held up.
    using Hook = std::function<void()>;

    CLaneLoader() = default;
    CLaneLoader(const CLaneLoader&) = delete;
    CLaneLoader& operator=(const CLaneLoader&) = delete;
    ~CLaneLoader();

    // playhead: the frame the mixer renders next; lookahead: how far before a segment's
    // start its preparation begins.
    bool start(CMixerLane* lanes, int laneCount, const std::atomic<FrameCount>& playhead,
               FrameCount lookahead, Binder binder);
    void stop();

    static void setPreparationHook(Hook hook);

private:
    void run();
    // Prepares the lane's wanted segment when it is near and the spare is free.
    // onThread: false for what sounds at Play, which is prepared before the thread starts.
    void prepareLane(CMixerLane& lane, FrameCount playhead, FrameCount lookahead, bool onThread);
    // A file lane's segment on the source the mixer does not read, its first frames made:
    // at Play as many as a first block reads, the thread makes the rest.
    void startSource(CMixerLane& lane, const CSound::Binding& binding, bool onThread);
    // What the lane's sources left of their preparation once their first frames were made.
    void finishSources(CMixerLane& lane);
    // Tops up the slot's source while its segment has frames left.
    // At most `most` frames.
    void refill(CMixerLane& lane, std::size_t slot, FrameCount most = kWholeRing);
    static constexpr FrameCount kWholeRing = CFrameSource::kRingFrames;
    void fail(CMixerLane& lane, std::size_t slot);

    CMixerLane* lanes_ = nullptr;
    int laneCount_ = 0;
    const std::atomic<FrameCount>* playhead_ = nullptr;
    FrameCount lookahead_ = 0;
    Binder binder_;
    CRandomStream random_;
    std::vector<float> scratch_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
};
