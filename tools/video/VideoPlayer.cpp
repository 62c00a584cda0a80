/*
 * The controlling side of the player: open starts a thread that runs the playback, and the other
 * calls queue commands for it. The commands hold a plain pointer to the playback, so close ends
 * the thread and empties the queue before destroying it. started_, paused_ and lastRequestedMs_
 * record what was asked for, which the thread may not have reached yet.
 */
#include "tools/video/VideoPlayer.h"

#include "tools/video/OrvenVideoUtils.h"
#include "tools/video/VideoPlayback.h"

#include <cmath>

CVideoPlayer::CVideoPlayer(CVideoClock* clock) : clock_(clock ? clock : &steadyClock_) {}

CVideoPlayer::~CVideoPlayer() {
    close();
}

TypeVideoPlayerError CVideoPlayer::open(const std::string& path, CVideoFrameSink* sink, int width,
                                        int height, ClockCallback clock, EventCallback event) {
    close();
    AVFormatContext* input = nullptr;
    if (COrvenVideoUtils::openInput(input, path) < 0)
        return kVideoPlayerOpenFailed;
    playback_ = std::make_unique<CVideoPlayback>(input, queue_, *clock_, sink, width, height,
                                                 std::move(clock), std::move(event));
    CVideoPlayback* playback = playback_.get();
    thread_ = std::thread([playback] { playback->run(); });
    // On failure run returns right after reporting it, so the join is short. The playback must
    // outlive the thread that uses it.
    if (!playback_->waitUntilStarted()) {
        thread_.join();
        playback_.reset();
        return kVideoPlayerFailed;
    }
    started_ = true;
    paused_ = true;
    lastRequestedMs_ = 0;
    return kVideoPlayerOk;
}

void CVideoPlayer::close() {
    if (thread_.joinable()) {
        CVideoPlayback* playback = playback_.get();
        queue_.push([playback] { playback->commandQuit(); });
        thread_.join();
    }
    // Commands the thread did not take any more refer to the old playback.
    queue_.runPending();
    // Destroyed after the queue is empty: a command left over would run on the next thread with a
    // dangling pointer.
    playback_.reset();
    started_ = false;
    paused_ = false;
    lastRequestedMs_ = 0;
}

void CVideoPlayer::pause() {
    if (!started_)
        return;
    paused_ = true;
    CVideoPlayback* playback = playback_.get();
    queue_.push([playback] { playback->commandPause(); });
}

void CVideoPlayer::play() {
    if (!started_)
        return;
    if (!paused_) {
        seek(lastRequestedMs_);
        return;
    }
    paused_ = false;
    CVideoPlayback* playback = playback_.get();
    queue_.push([playback] { playback->commandPlay(); });
}

void CVideoPlayer::stop() {
    if (!started_)
        return;
    // Pausing does not cancel the seek: a paused playback still decodes up to the target, shows
    // that picture and stays there.
    seek(lastRequestedMs_);
    pause();
}

void CVideoPlayer::seek(std::uint64_t ms) {
    if (!started_)
        return;
    lastRequestedMs_ = ms;
    CVideoPlayback* playback = playback_.get();
    // The number is raised here, before the command runs, so the playback can skip older seeks
    // still in the queue and isSeekPending is true at once.
    const std::uint64_t generation = playback->newSeekGeneration();
    queue_.push([playback, ms, generation] { playback->commandSeek(ms, generation); });
}

std::int64_t CVideoPlayer::stepFrames(int frames) {
    if (!started_)
        return 0;
    // While a seek is pending the shown position is still the old one. Building on the target lets
    // quick steps add up: from 1000 with 40 ms frames to 1040, then 1080.
    const double base =
        playback_->isSeekPending() ? static_cast<double>(lastRequestedMs_) : playback_->shownMs();
    const double step = playback_->frameMs() * frames;
    // Less than half a frame from the start counts as the start: with 40 ms frames a step back
    // from 15 does nothing, while from 30 it goes to 0.
    if (step <= 0.0 && base < playback_->frameMs() / 2.0)
        return 0;
    const double target = -step > base ? 0.0 : base + step;
    seek(static_cast<std::uint64_t>(std::llround(target)));
    return static_cast<std::int64_t>(step);
}

void CVideoPlayer::requestRepaint() {
    if (!started_)
        return;
    CVideoPlayback* playback = playback_.get();
    queue_.push([playback] { playback->commandRepaint(); });
}

void CVideoPlayer::setOutputSize(int width, int height) {
    if (!started_)
        return;
    CVideoPlayback* playback = playback_.get();
    queue_.push([playback, width, height] { playback->commandSize(width, height); });
}

bool CVideoPlayer::getInfo(CVideoInfo& info) const {
    if (!started_)
        return false;
    info = playback_->info();
    return true;
}
