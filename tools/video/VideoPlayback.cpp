#include "tools/video/VideoPlayback.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <cmath>

namespace {

bool isIntra(const AVFrame& picture) {
    return picture.key_frame != 0 || picture.pict_type == AV_PICTURE_TYPE_I;
}

} // namespace

CVideoPlayback::CVideoPlayback(AVFormatContext* input, CTaskQueue& queue, CVideoClock& clock,
                               CVideoFrameSink* sink, int width, int height,
                               ClockCallback sessionClock, EventCallback event)
    : decoder_(input), queue_(queue), clock_(clock), sink_(sink),
      sessionClock_(std::move(sessionClock)), event_(std::move(event)), width_(width),
      height_(height) {}

CVideoPlayback::~CVideoPlayback() {
    av_frame_free(&kept_);
}

void CVideoPlayback::setStart(Start start) {
    {
        std::lock_guard lock(startMutex_);
        start_ = start;
    }
    startChanged_.notify_all();
}

bool CVideoPlayback::waitUntilStarted() {
    std::unique_lock lock(startMutex_);
    startChanged_.wait(lock, [this] { return start_ != Start::Starting; });
    return start_ == Start::Ready;
}

bool CVideoPlayback::isSeekPending() const {
    return !shown_.load() || requestedGeneration_.load() != answeredGeneration_.load();
}

void CVideoPlayback::commandPlay() {
    paused_ = false;
    pacer_.restart(clock_.tickMs());
}

void CVideoPlayback::commandSeek(std::uint64_t ms, std::uint64_t generation) {
    // A newer seek is queued behind this one: only the newest moves the picture.
    if (generation < requestedGeneration_.load())
        return;
    seekPending_ = true;
    seekTargetMs_ = static_cast<double>(ms);
    seekGeneration_ = generation;
}

void CVideoPlayback::commandSize(int width, int height) {
    width_ = width;
    height_ = height;
}

bool CVideoPlayback::mustWait() const {
    return !quit_ && !seekPending_ && !repaint_ && (ended_ || (paused_ && still_));
}

void CVideoPlayback::run() {
    kept_ = av_frame_alloc();
    if (kept_ == nullptr || decoder_.openStreams() != kVideoPlayerOk) {
        setStart(Start::Finished);
        return;
    }
    frameMs_ = 1000.0 / decoder_.frameRate();
    pacer_ = CVideoPacer(frameMs_);
    setStart(Start::Ready);
    while (!quit_) {
        if (mustWait())
            queue_.waitAndRun();
        else
            queue_.runPending();
        if (quit_)
            break;
        // A seek hands over a picture of its own, which answers a repaint as well.
        if (seekPending_) {
            repaint_ = false;
            applySeek();
            continue;
        }
        if (repaint_) {
            repaint_ = false;
            if (haveKept_ && !skipping_)
                handOver(*kept_, keptMs_);
            continue;
        }
        if (!mustWait())
            decodeAndShow();
    }
}

void CVideoPlayback::applySeek() {
    seekPending_ = false;
    // Half a frame is the one unit positions are compared in.
    if (haveKept_ && !skipping_ && std::fabs(seekTargetMs_ - keptMs_) < frameMs_ / 2.0) {
        handOver(*kept_, keptMs_);
        answeredGeneration_ = seekGeneration_;
        return;
    }
    if (!decoder_.seekBackTo(seekTargetMs_)) {
        // The shown picture stays.
        paused_ = true;
        answeredGeneration_ = seekGeneration_;
        return;
    }
    skipping_ = true;
    ended_ = false;
    doneReported_ = false;
    still_ = false;
    intraSeen_ = false;
    pacer_.restart(clock_.tickMs());
}

void CVideoPlayback::decodeAndShow() {
    AVFrame* picture = decoder_.nextPicture();
    if (picture == nullptr) {
        ended_ = true;
        // A target past the last picture shows the last one.
        if (skipping_ && haveKept_) {
            skipping_ = false;
            handOver(*kept_, keptMs_);
            answeredGeneration_ = seekGeneration_;
        }
        skipping_ = false;
        still_ = true;
        if (!doneReported_) {
            doneReported_ = true;
            if (event_)
                event_(kVideoPlayerDone);
        }
        return;
    }
    const double timeMs = decoder_.timeMs(*picture);
    // Decoding starts over at an intra picture; what comes before it is broken.
    if (!intraSeen_ && !isIntra(*picture))
        return;
    intraSeen_ = true;
    if (skipping_) {
        if (timeMs < seekTargetMs_ - frameMs_ / 2.0) {
            keep(*picture, timeMs);
            return;
        }
        skipping_ = false;
    }
    // A newer seek is on its way: this picture is not wanted.
    if (requestedGeneration_.load() > seekGeneration_)
        return;
    if (paused_) {
        show(*picture, timeMs, scale(*picture));
        return;
    }
    // A late picture is dropped before it costs a scale; the one kept is scaled before the
    // wait, so that it reaches the sink when it is due.
    if (!keepsPace(timeMs))
        return;
    bool scaled = scale(*picture);
    // On a busy machine the scale may have made it late after all.
    if (pacer_.isLate(clock_.tickMs() + handOverMs_) || !waitUntilDue())
        return;
    if (scaledWidth_ != width_ || scaledHeight_ != height_)
        scaled = scale(*picture);
    show(*picture, timeMs, scaled);
}

bool CVideoPlayback::keepsPace(double timeMs) {
    pacer_.nextPicture();
    if (sessionClock_) {
        std::uint64_t tick = 0;
        std::uint64_t sessionMs = 0;
        sessionClock_(tick, sessionMs);
        pacer_.follow(tick, sessionMs, timeMs);
    }
    return !pacer_.isLate(clock_.tickMs());
}

bool CVideoPlayback::waitUntilDue() {
    const std::int64_t wait = pacer_.waitMs(clock_.tickMs(), handOverMs_);
    if (wait > 0)
        clock_.waitFor(queue_, static_cast<std::uint64_t>(wait));
    if (queue_.hasPending()) {
        queue_.runPending();
        if (quit_ || seekPending_)
            return false;
    }
    return true;
}

void CVideoPlayback::keep(const AVFrame& picture, double timeMs) {
    av_frame_unref(kept_);
    haveKept_ = av_frame_ref(kept_, &picture) == 0;
    keptMs_ = timeMs;
}

void CVideoPlayback::show(const AVFrame& picture, double timeMs, bool scaled) {
    keep(picture, timeMs);
    present(timeMs, scaled);
    still_ = true;
    answeredGeneration_ = seekGeneration_;
}

bool CVideoPlayback::scale(const AVFrame& picture) {
    scaledWidth_ = width_;
    scaledHeight_ = height_;
    return sink_ != nullptr && scaler_.scale(picture, width_, height_, scaled_);
}

void CVideoPlayback::handOver(const AVFrame& picture, double timeMs) {
    present(timeMs, scale(picture));
}

void CVideoPlayback::present(double timeMs, bool scaled) {
    shownMs_ = timeMs;
    shown_ = true;
    if (!scaled)
        return;
    scaled_.timeMs = std::llround(timeMs);
    scaled_.number = std::llround(timeMs / frameMs_);
    // The hand-over time is taken once, from the second picture on, and is allowed for
    // in every wait.
    const bool measure = !handOverMeasured_ && ++handOvers_ >= 2;
    const std::uint64_t before = measure ? clock_.tickMs() : 0;
    sink_->present(scaled_);
    if (measure) {
        handOverMs_ = clock_.tickMs() - before;
        handOverMeasured_ = true;
    }
}
