/*
 * Reads the steady clock in whole milliseconds and waits on the task queue, so a queued command
 * ends the wait but is not run here.
 */
#include "tools/video/VideoClock.h"

#include "tools/video/TaskQueue.h"

#include <chrono>

std::uint64_t steadyTickMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint64_t CSteadyVideoClock::tickMs() {
    return steadyTickMs();
}

void CSteadyVideoClock::waitFor(CTaskQueue& queue, std::uint64_t ms) {
    queue.waitFor(std::chrono::milliseconds(ms));
}
