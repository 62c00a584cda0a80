#pragma once

#include "testsupport/VideoClips.h"
#include "tools/video/TaskQueue.h"
#include "tools/video/VideoClock.h"
#include "tools/video/VideoFrameSink.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// Time that moves only when the player waits: every wait runs to its end at once, unless a
// command is queued. Ticks can be held, which stops the player thread at its next look.
class FakeVideoClock : public CVideoClock {
public:
    std::uint64_t tickMs() override {
        ++reads;
        std::unique_lock lock(mutex_);
        if (hold_) {
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !hold_; });
        }
        return now.load();
    }
    void waitFor(CTaskQueue& queue, std::uint64_t ms) override {
        if (!queue.hasPending())
            now += ms;
    }
    void hold() {
        std::lock_guard lock(mutex_);
        hold_ = true;
        held_ = false;
    }
    // True once the player thread stopped at a look.
    bool waitUntilHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [this] { return held_; });
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            hold_ = false;
        }
        changed_.notify_all();
    }

    std::atomic<std::uint64_t> now = 1000000;
    std::atomic<int> reads = 0;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool hold_ = false;
    bool held_ = false;
};

// A session that runs from positionMs at startTick on the fake clock while playing.
struct FakeSession {
    explicit FakeSession(FakeVideoClock& clock) : clock(clock) {}
    void position(std::uint64_t& tick, std::uint64_t& ms) const {
        tick = clock.now.load();
        const std::uint64_t from = positionMs.load();
        ms = playing ? from + (tick - startTick.load()) : from;
        ms += static_cast<std::uint64_t>(aheadMs.load());
    }
    void start(std::uint64_t fromMs) {
        positionMs = fromMs;
        startTick = clock.now.load();
        playing = true;
    }
    FakeVideoClock& clock;
    std::atomic<bool> playing = false;
    std::atomic<std::uint64_t> positionMs = 0;
    std::atomic<std::uint64_t> startTick = 0;
    std::atomic<std::int64_t> aheadMs = 0;
};

struct HandedPicture {
    std::int64_t number = 0;
    std::int64_t timeMs = 0;
    int read = -1; // the number its bars show
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::uint64_t tick = 0;
    std::uint64_t sessionMs = 0;
    std::uint32_t centre = 0; // B, G, R, 0 of the middle pixel
};

// Records every picture handed over, reading the number its bars show.
class RecordingSink : public CVideoFrameSink {
public:
    explicit RecordingSink(const FakeSession* session = nullptr) : session_(session) {}

    void present(const CVideoPicture& picture) override {
        HandedPicture handed;
        handed.number = picture.number;
        handed.timeMs = picture.timeMs;
        handed.width = picture.width;
        handed.height = picture.height;
        handed.left = picture.left;
        handed.top = picture.top;
        handed.read = testsupport::readPictureNumber(
            [&picture](int x, int y) {
                const std::uint8_t* p = picture.pixels + y * picture.stride + x * 4;
                return (p[0] + p[1] + p[2]) / 3;
            },
            0, 0, picture.width, picture.height);
        const std::uint8_t* middle =
            picture.pixels + picture.height / 2 * picture.stride + picture.width / 2 * 4;
        handed.centre = static_cast<std::uint32_t>(middle[0] | middle[1] << 8 | middle[2] << 16);
        if (session_)
            session_->position(handed.tick, handed.sessionMs);
        std::lock_guard lock(mutex_);
        pictures_.push_back(handed);
        changed_.notify_all();
    }
    // Waits (generously) until count pictures came; false when they did not.
    bool waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60),
                                 [&] { return pictures_.size() >= count; });
    }
    std::vector<HandedPicture> pictures() const {
        std::lock_guard lock(mutex_);
        return pictures_;
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return pictures_.size();
    }
    HandedPicture last() const {
        std::lock_guard lock(mutex_);
        return pictures_.back();
    }

private:
    const FakeSession* session_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<HandedPicture> pictures_;
};
