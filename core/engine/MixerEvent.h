#pragma once

#include <condition_variable>
#include <mutex>

// An automatically resetting event: one wait returns per set.
class CMixerEvent {
public:
    void set() {
        {
            std::lock_guard guard(mutex_);
            signalled_ = true;
        }
        wake_.notify_one();
    }
    void wait() {
        std::unique_lock guard(mutex_);
        wake_.wait(guard, [this] { return signalled_; });
        signalled_ = false;
    }
    void reset() {
        std::lock_guard guard(mutex_);
        signalled_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool signalled_ = false;
};
