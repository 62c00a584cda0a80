#pragma once

#include "tools/video/TaskQueue.h"
#include "tools/video/VideoClock.h"
#include "tools/video/VideoFrameSink.h"
#include "tools/video/VideoInfo.h"
#include "tools/video/VideoPlayerError.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class CVideoPlayback;

// The background video: decoded on a thread of its own, each picture scaled to the window
// and handed to a frame sink at its time on the session clock. The user-interface thread
// only queues commands; every call but open does nothing unless the player is started.
class CVideoPlayer {
public:
    // Fills the tick (of the steady clock) and the session position at that tick, both in
    // milliseconds. Called on the player thread.
    using ClockCallback = std::function<void(std::uint64_t& tickMs, std::uint64_t& positionMs)>;
    // kVideoPlayerDone once each time the end of the file is read; on the player thread.
    using EventCallback = std::function<void(TypeVideoPlayerError)>;

    // Without a clock the steady clock paces the pictures.
    explicit CVideoPlayer(CVideoClock* clock = nullptr);
    CVideoPlayer(const CVideoPlayer&) = delete;
    CVideoPlayer& operator=(const CVideoPlayer&) = delete;
    ~CVideoPlayer();

    // Starts the player paused on the first picture. kVideoPlayerOpenFailed when the file
    // cannot be read, kVideoPlayerFailed without a video stream or its decoder.
    TypeVideoPlayerError open(const std::string& path, CVideoFrameSink* sink, int width, int height,
                              ClockCallback clock, EventCallback event);
    void close();
    void pause();
    // Resumes when paused; when playing, goes back to the last position asked for.
    void play();
    // Back to the last position asked for, paused there.
    void stop();
    void seek(std::uint64_t ms);
    // Seeks frames pictures on from the shown one (or the one asked for) and returns how
    // far that is in milliseconds; 0 when it would go before the start from the start.
    std::int64_t stepFrames(int frames);
    // Hands the shown picture over again, scaled to the current size.
    void requestRepaint();
    void setOutputSize(int width, int height);
    bool getInfo(CVideoInfo& info) const;

    bool isStarted() const { return started_; }
    bool isPaused() const { return paused_; }

private:
    CSteadyVideoClock steadyClock_;
    CVideoClock* clock_;
    CTaskQueue queue_;
    std::unique_ptr<CVideoPlayback> playback_;
    std::thread thread_;
    bool started_ = false;
    bool paused_ = false;
    std::uint64_t lastRequestedMs_ = 0;
};
