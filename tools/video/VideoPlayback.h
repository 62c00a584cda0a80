#pragma once

#include "tools/video/TaskQueue.h"
#include "tools/video/VideoClock.h"
#include "tools/video/VideoDecoder.h"
#include "tools/video/VideoFrameSink.h"
#include "tools/video/VideoPacer.h"
#include "tools/video/VideoScaler.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

struct AVFrame;
struct AVFormatContext;

// The player thread's side: the decode, seek, pace and hand-over loop. Its state changes
// only on that thread, inside the loop or in the commands it runs; what the user-interface
// thread reads is atomic.
class CVideoPlayback {
public:
    using ClockCallback = std::function<void(std::uint64_t&, std::uint64_t&)>;
    using EventCallback = std::function<void(TypeVideoPlayerError)>;

    CVideoPlayback(AVFormatContext* input, CTaskQueue& queue, CVideoClock& clock,
                   CVideoFrameSink* sink, int width, int height, ClockCallback sessionClock,
                   EventCallback event);
    CVideoPlayback(const CVideoPlayback&) = delete;
    CVideoPlayback& operator=(const CVideoPlayback&) = delete;
    ~CVideoPlayback();

    // The thread's body.
    void run();
    // Waits until the thread has opened the streams (true) or given up (false).
    bool waitUntilStarted();

    // Commands: run on the player thread through the queue.
    void commandPause() { paused_ = true; }
    void commandPlay();
    void commandSeek(std::uint64_t ms, std::uint64_t generation);
    void commandRepaint() { repaint_ = true; }
    void commandSize(int width, int height);
    void commandQuit() { quit_ = true; }

    // For the user-interface thread.
    std::uint64_t newSeekGeneration() { return ++requestedGeneration_; }
    // A seek was asked for that no picture has answered yet.
    bool isSeekPending() const;
    double shownMs() const { return shownMs_.load(); }
    double frameMs() const { return frameMs_; }
    const CVideoInfo& info() const { return decoder_.info(); }

private:
    enum class Start { Starting, Ready, Finished };
    void setStart(Start start);
    bool mustWait() const;
    void applySeek();
    void decodeAndShow();
    // False when the picture comes too late to be shown.
    bool keepsPace(double timeMs);
    // False when a command overtook the picture while it waited.
    bool waitUntilDue();
    void show(const AVFrame& picture, double timeMs, bool scaled);
    // Scales the picture for the window's size as it is now; false when there is nothing to
    // hand over.
    bool scale(const AVFrame& picture);
    void handOver(const AVFrame& picture, double timeMs);
    // Hands the picture scaled last to the sink (when scaled) as the one shown at timeMs.
    void present(double timeMs, bool scaled);
    void keep(const AVFrame& picture, double timeMs);

    CVideoDecoder decoder_;
    CTaskQueue& queue_;
    CVideoClock& clock_;
    CVideoFrameSink* sink_;
    ClockCallback sessionClock_;
    EventCallback event_;
    CVideoScaler scaler_;
    CVideoPacer pacer_;
    CVideoPicture scaled_; // points into the scaler
    int scaledWidth_ = 0;  // the window size scaled_ was made for
    int scaledHeight_ = 0;
    AVFrame* kept_ = nullptr; // the picture shown last (or, while seeking, decoded last)
    double keptMs_ = 0.0;
    bool haveKept_ = false;

    int width_;
    int height_;
    double frameMs_ = 40.0;
    bool quit_ = false;
    bool paused_ = true;
    bool still_ = false; // a picture is on display
    bool ended_ = false;
    bool doneReported_ = false;
    bool repaint_ = false;
    bool seekPending_ = false;
    bool skipping_ = false;
    double seekTargetMs_ = 0.0;
    std::uint64_t seekGeneration_ = 0;
    bool intraSeen_ = false; // since open or the last seek
    std::uint64_t handOverMs_ = 0;
    bool handOverMeasured_ = false;
    int handOvers_ = 0;

    std::mutex startMutex_;
    std::condition_variable startChanged_;
    Start start_ = Start::Starting;
    std::atomic<std::uint64_t> requestedGeneration_ = 0;
    std::atomic<std::uint64_t> answeredGeneration_ = 0;
    std::atomic<bool> shown_ = false;
    std::atomic<double> shownMs_ = 0.0;
};
