#include "platform/audio/AudioDevices.h"
#include "platform/audio/DeviceSink.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::audio::detail {

namespace {

// Consumes the ring on a thread of its own, in 10 ms slices by the clock or as fast as data
// comes; what it consumed counts as heard at once.
class NullSink final : public DeviceSink {
public:
    NullSink(const StreamFormat& format, RingBuffer& ring)
        : format_(format), ring_(ring),
          sliceBytes_(std::max<std::size_t>(1, format.rate / 100) * format.bytesPerFrame()),
          scratch_(sliceBytes_ * 8) {
        thread_ = std::thread([this] { run(); });
    }

    ~NullSink() override {
        {
            std::lock_guard guard(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    bool start() override {
        {
            std::lock_guard guard(mutex_);
            running_ = true;
        }
        wake_.notify_all();
        return true;
    }

    void pause() override {
        std::lock_guard guard(mutex_);
        running_ = false;
    }

    std::uint64_t playedBytes() const override { return played_.load(std::memory_order_acquire); }
    // It waits for data instead of playing silence.
    std::uint64_t paddedBytes() const override { return 0; }

private:
    void run() {
        using Clock = std::chrono::steady_clock;
        const auto slice = std::chrono::microseconds(static_cast<long long>(
            1e6 * static_cast<double>(sliceBytes_ / format_.bytesPerFrame()) / format_.rate));
        auto next = Clock::now();
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                if (!running_) {
                    wake_.wait(lock, [this] { return quit_ || running_; });
                    next = Clock::now();
                }
                if (quit_)
                    return;
            }
            bool paced = getNullPacing() == NullPacing::RealTime;
            if (paced) {
                std::this_thread::sleep_until(next);
                next += slice;
            }
            std::size_t got = 0;
            {
                // Consuming under the lock: once pause() returns, the position stays.
                std::lock_guard guard(mutex_);
                if (!running_ || quit_)
                    continue;
                got = consume(paced ? sliceBytes_ : scratch_.size());
            }
            if (!paced && got == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    std::size_t consume(std::size_t bytes) {
        std::size_t got = ring_.read(scratch_.data(), std::min(bytes, scratch_.size()));
        got -= got % format_.bytesPerFrame();
        played_.fetch_add(got, std::memory_order_release);
        return got;
    }

    StreamFormat format_;
    RingBuffer& ring_;
    std::size_t sliceBytes_;
    std::vector<unsigned char> scratch_;
    std::atomic<std::uint64_t> played_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool running_ = false;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace

std::unique_ptr<DeviceSink> openNullSink(const StreamFormat& format, RingBuffer& ring) {
    return std::make_unique<NullSink>(format, ring);
}

} // namespace platform::audio::detail
