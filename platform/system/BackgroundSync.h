#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform::system {

// Puts what a writer wrote into a file on the disk from a thread of its own while the
// writer goes on, so that the flush that completes the file waits only for the last of it
// (for a long export it had waited a fifth of the time). The thread starts only once a file
// grows past a step, and ends with stop() or the destructor.
class BackgroundSync {
public:
    static constexpr std::uint64_t kStepBytes = 16u << 20;

    BackgroundSync() = default;
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;
    ~BackgroundSync();

    // The file written from now on; before any wrote().
    void setFile(int fd) { fd_ = fd; }
    // The writer wrote this many more bytes.
    void wrote(std::uint64_t bytes);
    // Ends the thread once the flush asked for is done; false when one of its flushes failed
    // (the error may not show again at the writer's own flush).
    bool stop();

private:
    void run();

    int fd_ = -1;
    std::uint64_t written_ = 0;
    std::uint64_t asked_ = 0; // written_ at the last request
    std::mutex lock_;
    std::condition_variable wake_;
    bool pending_ = false;
    bool stopping_ = false;
    bool failed_ = false;
    std::thread thread_;
};

} // namespace platform::system
