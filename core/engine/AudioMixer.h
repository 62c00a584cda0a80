#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/BlockTimeLog.h"
#include "core/engine/LaneLoader.h"
#include "core/engine/LanePool.h"
#include "core/engine/MixerEvent.h"
#include "core/engine/MixerLane.h"
#include "core/engine/MixerStartParams.h"
#include "core/engine/SpectrumBands.h"
#include "core/model/Tracks.h"

namespace platform::audio {
class PlaybackStream;
}

inline constexpr const char* kAudioMixerCaption = "Audio Mixer";
// Renders a session into stereo 32-bit float frames, one block per request: on a thread of
// its own when the output stream asks while playing, on the caller's thread when it pulls
// while exporting, where the lanes of a block may render side by side on a few threads and
// mix in lane order, so that the frames are the same as on one thread.
// Everything a run needs is allocated when it starts; rendering allocates nothing and
// takes no lock. From its start until its stop a run counts as using its tracks, which
// then take no structural edit (CTracks::isUsedByRun).
class CAudioMixer {
public:
    CAudioMixer();
    CAudioMixer(const CAudioMixer&) = delete;
    CAudioMixer& operator=(const CAudioMixer&) = delete;
    ~CAudioMixer();

    // Playback: a stereo float output stream at the session rate asks the mixer thread for
    // its blocks. Failures show their message under "Audio Mixer".
    bool startPlayback(const CMixerStartParams& params);
    void stopPlayback();

    bool startExport(const CMixerStartParams& params);
    // Export: renders min(frames, kMixerBlockFrames) frames into buffer on the calling
    // thread and returns the count; 0 when stopped or when the mixer no longer runs. Check
    // hasError() after each pull: a failed generator leaves the rest of the run silent.
    unsigned pullBlock(float* buffer, unsigned frames);
    void stopExport();

    bool isRunning() const { return running_.load(); }
    // A generator failed during the run; its text went to the error window.
    bool hasError() const { return error_.load(); }
    FrameCount getEndFrame() const { return endFrame_; }
    FrameCount getTotalFrames() const { return totalFrames_; }
    // Seconds from the session's start of what has been heard.
    double getPlaybackPosition() const;
    // The same as the playback last published it, moved on by the time since then (ms of
    // the steady clock) while the sound moves; it holds until the first sound is heard.
    // Safe on any thread, also while playback stops or starts.
    double getPublishedPosition(std::uint64_t nowMs) const;
    // Peak levels of what is heard, 0..1.
    void getOutputLevel(double& left, double& right) const;
    void getSpectrum(CSpectrumBands& bands) const;
    // Processor load of producing the sound, 0.001..1.
    double getCpuLoad() const;
    // Playback: frames of silence the output played because a block came late, and the
    // seconds of the longest block (request to delivery) since the last call.
    std::uint64_t getPaddedFrames() const;
    double takeLongestBlockSeconds();
    // Playback: the times of each block since the last call (of a longer backlog, the first
    // CBlockTimeLog::kCapacity), from the start of the latest run on.
    std::vector<CMixerBlockTime> takeBlockTimes() { return blockTimes_.take(); }

    // The text of the last failure to start.
    const std::string& getErrorText() const { return errorText_; }
    // The text of the failure the run posted, for the thread the post went to, once it
    // arrived; until the next start. Empty when the run did not fail.
    std::string getFailureText() const;

    // After mute or solo changes while running.
    void updateLaneStates(const CTracks& tracks);

private:
    // playing: a loader thread prepares the segments ahead of their start.
    bool prepare(const CMixerStartParams& params, bool playing);
    void computeEndFrame();
    bool createLanes();
    static std::unique_ptr<CSound> createSound(int trackKind);
    // The generators a run prepares its segments on: the lane's own when exporting; while
    // playing a spare, or for the file kinds the loader's makers of raw frames.
    bool createPreparedSounds(CMixerLane& lane, int trackKind) const;
    // Copies of the session steppers for the lane, started where the run starts.
    void createSteppers(CMixerLane& lane) const;
    void locateSegment(CMixerLane& lane);
    void nextSegment(CMixerLane& lane);
    void freeLanes();
    void stopThread();
    bool fail(const std::string& text, const std::string& details = {});

    void mixerThreadProc();
    // One block of a request; past the end frame silence, and the run stops.
    void renderRequest(float* out, unsigned frames);
    std::size_t mixerStreamProc(void* buffer, std::size_t bytes);
    void mixBlock(float* out, unsigned frames);
    // Sets up the threads of an export that render the lanes of a block.
    void startLaneThreads(int threads);
    // Renders the lane with its own random numbers; marks a failure. With deferChain the
    // effects chain's last run of the block waits for runPendingChains.
    void renderLaneOfBlock(CMixerLane& lane, unsigned frames, bool deferChain = false);
    // The chain runs that renderLaneOfBlock left, two lanes side by side where they start at
    // the same frame: the lanes do not share a chain, so each gives what it gives alone.
    void runPendingChains(unsigned frames);
    // The rendered lanes' sum under the master gain; marks the lanes that are not finite.
    void mixLanes(float* out, unsigned frames);
    bool renderLane(CMixerLane& lane, unsigned frames, bool deferChain);
    // The frames of the lane from frame on that are alike: a silent gap, or frames inside
    // the current segment. Returns how many it did (at least one), 0 after a failure.
    unsigned renderLaneSpan(CMixerLane& lane, unsigned frame, unsigned frames);
    void endSegment(CMixerLane& lane, unsigned frame);
    // count frames from frame on with nothing to render.
    void silence(CMixerLane& lane, unsigned frame, unsigned count);
    void bindSound(CMixerLane& lane);
    // The binding of the lane's segment when it starts at frame (the segment's own start
    // at the latest).
    CSound::Binding makeBinding(const CMixerLane& lane, int segment, FrameCount frame) const;
    // Swaps in the loader's generator of the lane's current segment; false when it is not
    // ready.
    static bool takePrepared(CMixerLane& lane);
    // The segment whose generator the lane needs next, for the loader.
    static void publishWanted(CMixerLane& lane);
    void postError(const CMixerFailure& failure);
    // The lane's steppers moved on to its next frame, where a lane left behind catches up.
    static void bringSteppersTo(CMixerLane& lane, FrameCount frame);
    static void stepSteppers(CMixerLane& lane, FrameCount frames);

    std::thread thread_;
    std::unique_ptr<CMixerLane[]> lanes_;
    int laneCount_ = 0;
    CTracks* tracks_ = nullptr;
    std::optional<CTracksRun> run_;
    unsigned sampleRate_ = 44100;
    unsigned sessionLength_ = 0;
    FrameCount totalFrames_ = 0;
    FrameCount endFrame_ = 0;
    double startFraction_ = 0.0;
    bool exporting_ = false; // started by startExport, until stopped
    std::atomic<bool> running_ = false;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> error_ = false;
    // The stream while its feeder may read it, and the last heard position published by
    // the feeder: milliseconds in the top 31 bits, whether the sound was moving in bit 32,
    // the steady clock's low 32 bits below.
    std::atomic<platform::audio::PlaybackStream*> feederStream_ = nullptr;
    std::atomic<std::uint64_t> published_ = 0;
    static constexpr std::uint64_t kPublishedMoving = std::uint64_t{1} << 32;
    static constexpr std::uint64_t kPublishedMsMask = (std::uint64_t{1} << 31) - 1;
    // A heard position unchanged for this long counts as stopped.
    static constexpr std::uint64_t kStillAfterMs = 20;
    // The feeder's own: the heard bytes it last saw and when they last changed.
    std::uint64_t lastHeardBytes_ = 0;
    std::uint64_t lastHeardMoveMs_ = 0;
    void publishPosition(double seconds, bool moving, std::uint64_t tickMs);
    void publishHeardPosition(double seconds, bool moving, std::uint64_t tickMs);
    CMixerEvent started_;
    CMixerEvent request_;
    CMixerEvent done_;
    float* block_ = nullptr;
    unsigned blockFrames_ = 0;
    // The mixer thread's times of the block it hands over with done_.
    float renderSeconds_ = 0.0f;
    float renderProcessorSeconds_ = 0.0f;
    unsigned lateFrames_ = 0;
    // Playing: segments are prepared by the loader, ahead, and swapped in at their start.
    bool loaderPrepares_ = false;
    CLaneLoader loader_;
    // The frame the mixer thread renders next, for the loader.
    std::atomic<FrameCount> playhead_ = 0;
    CBlockTimeLog blockTimes_;
    FrameCount startFrame_ = 0;
    FrameCount currentFrame_ = 0;
    FrameCount blockStart_ = 0;
    const CGraph* brainwaveCurve_ = nullptr;
    const CGraph* bilateralCurve_ = nullptr;
    CGraph* masterCurve_ = nullptr;
    // Lanes that have segments, the music lanes first (they take longest); the pool renders
    // them in this order.
    std::vector<int> laneOrder_;
    CLanePool pool_;
    unsigned poolFrames_ = 0; // the frames of the block the pool renders
    MixerErrorPoster errorWindow_;
    // The failure posted, set by the thread that renders before it posts; its text is copied
    // when the run stops, as the generator holding it goes.
    CMixerFailure failure_;
    std::string stoppedFailureText_;
    std::string errorText_;
    std::unique_ptr<platform::audio::PlaybackStream> stream_;
};
