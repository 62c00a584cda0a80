/*
 * Hands tasks from one thread to another in first-in, first-out order under one mutex. push adds a
 * task and wakes the waiters; the run methods empty the queue.
 */
#include "tools/video/TaskQueue.h"

void CTaskQueue::push(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    queued_.notify_all();
}

// The caller must hold the lock. A task must not use this queue itself, as the mutex is not
// recursive.
void CTaskQueue::runLocked(std::unique_lock<std::mutex>&) {
    while (!tasks_.empty()) {
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        task();
    }
}

void CTaskQueue::runPending() {
    std::unique_lock lock(mutex_);
    runLocked(lock);
}

void CTaskQueue::waitAndRun() {
    std::unique_lock lock(mutex_);
    queued_.wait(lock, [this] { return !tasks_.empty(); });
    runLocked(lock);
}

bool CTaskQueue::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return queued_.wait_for(lock, timeout, [this] { return !tasks_.empty(); });
}

bool CTaskQueue::hasPending() const {
    std::lock_guard lock(mutex_);
    return !tasks_.empty();
}
