#include "core/engine/LanePool.h"

#include <system_error>

CLanePool::~CLanePool() {
    stop();
}

bool CLanePool::start(int threads, Work work) {
    stop();
    work_ = std::move(work);
    stop_ = false;
    try {
        workers_.reserve(static_cast<std::size_t>(std::max(threads - 1, 0)));
        for (int i = 1; i < threads; ++i)
            workers_.emplace_back([this] { workerLoop(); });
    } catch (const std::system_error&) {
        stop();
        return false;
    }
    return true;
}

void CLanePool::stop() {
    if (workers_.empty())
        return;
    stop_.store(true, std::memory_order_release);
    round_.fetch_add(1, std::memory_order_acq_rel);
    round_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
}

void CLanePool::run(int tasks) {
    if (tasks <= 0)
        return;
    const std::uint32_t round = round_.load(std::memory_order_relaxed) + 1;
    finished_.store(0, std::memory_order_relaxed);
    // The round and its task count travel with the next index in one word, so a worker still
    // on an earlier round can never claim a task with this round's count.
    next_.store((static_cast<std::uint64_t>(round) << 32) |
                    (static_cast<std::uint64_t>(tasks) << 16),
                std::memory_order_relaxed);
    round_.store(round, std::memory_order_release);
    if (!workers_.empty())
        round_.notify_all();
    takeTasks(round);
    for (int done = finished_.load(std::memory_order_acquire); done < tasks;
         done = finished_.load(std::memory_order_acquire))
        finished_.wait(done, std::memory_order_acquire);
}

void CLanePool::workerLoop() {
    std::uint32_t seen = 0;
    for (;;) {
        round_.wait(seen, std::memory_order_acquire);
        seen = round_.load(std::memory_order_acquire);
        if (stop_.load(std::memory_order_acquire))
            return;
        takeTasks(seen);
    }
}

void CLanePool::takeTasks(std::uint32_t round) {
    std::uint64_t next = next_.load(std::memory_order_acquire);
    for (;;) {
        const auto task = static_cast<int>(next & 0xffffu);
        const auto tasks = static_cast<int>((next >> 16) & 0xffffu);
        if ((next >> 32) != round || task >= tasks)
            return;
        if (!next_.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel))
            continue;
        work_(task);
        if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == tasks)
            finished_.notify_all();
        next = next_.load(std::memory_order_acquire);
    }
}
