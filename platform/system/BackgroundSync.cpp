/*
 * Flushes a growing file from a worker thread whenever another step of bytes has been written. The
 * writer sets a flag under the lock and wakes the worker, which clears it before flushing, so
 * requests made during a flush merge into one more.
 */
#include "platform/system/BackgroundSync.h"

#include <unistd.h>

namespace platform::system {

BackgroundSync::~BackgroundSync() {
    stop();
}

void BackgroundSync::wrote(std::uint64_t bytes) {
    written_ += bytes;
    if (fd_ < 0 || written_ - asked_ < kStepBytes) {
        return;
    }
    asked_ = written_;
    {
        std::lock_guard guard(lock_);
        if (stopping_) {
            return;
        }
        pending_ = true;
    }
    if (!thread_.joinable()) {
        thread_ = std::thread(&BackgroundSync::run, this);
    }
    wake_.notify_one();
}

bool BackgroundSync::stop() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
    std::lock_guard guard(lock_);
    return !failed_;
}

void BackgroundSync::run() {
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return pending_ || stopping_; });
        if (!pending_) {
            return;
        }
        pending_ = false;
        // Released during the flush so that wrote() can leave its next request without waiting for
        // the disk.
        guard.unlock();
        const bool flushed = ::fdatasync(fd_) == 0;
        guard.lock();
        failed_ = failed_ || !flushed;
    }
}

} // namespace platform::system
