#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

// Runs the tasks of one round on the calling thread and a few workers of its own: each task
// is taken by exactly one thread, in the order of its number. The workers start once and
// wait between rounds; a round allocates nothing and takes no lock.
class CLanePool {
public:
    using Work = std::function<void(int task)>;

    CLanePool() = default;
    CLanePool(const CLanePool&) = delete;
    CLanePool& operator=(const CLanePool&) = delete;
    ~CLanePool();

    // threads counts the caller: threads - 1 workers start. False, with no worker running,
    // when one could not be started.
    bool start(int threads, Work work);
    // Every task 0..tasks-1 once; returns when all are done.
    void run(int tasks);
    void stop();
    int workerCount() const { return static_cast<int>(workers_.size()); }

private:
    void workerLoop();
    // Takes and does tasks of the round until none is left.
    void takeTasks(std::uint32_t round);

    Work work_;
    std::vector<std::thread> workers_;
    // The round in the high half, then the round's task count and the next task to take, 16
    // bits each: a worker late from an earlier round finds its round gone and takes nothing.
    std::atomic<std::uint64_t> next_ = 0;
    std::atomic<std::uint32_t> round_ = 0;
    std::atomic<int> finished_ = 0;
    std::atomic<bool> stop_ = false;
};
