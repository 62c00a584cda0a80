#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// Commands from the user-interface thread to the player thread. Commands run under the
// queue's lock, so a push waits while one runs.
class CTaskQueue {
public:
    using Task = std::function<void()>;

    void push(Task task);
    // Runs every queued command without waiting.
    void runPending();
    // Waits for a command, then runs it and every other queued one.
    void waitAndRun();
    // Waits up to timeout for a command without running it; true when one is queued.
    bool waitFor(std::chrono::milliseconds timeout);
    bool hasPending() const;

private:
    void runLocked(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Task> tasks_;
};
