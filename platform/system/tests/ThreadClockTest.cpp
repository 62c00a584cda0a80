#include "platform/system/ThreadClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using platform::system::threadProcessorSeconds;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

void spin(std::chrono::milliseconds wall) {
    const auto end = Clock::now() + wall;
    volatile unsigned sink = 0;
    while (Clock::now() < end)
        for (unsigned i = 0; i < 1000; ++i)
            sink = sink + i;
}

} // namespace

// The clock counts the caller's own running only: not its sleep, and not another thread's
// work meanwhile, which a process clock would count. A busy machine may give the spinning
// thread less than the wall time, never more.
TEST(ThreadClock, CountsOnlyTheCallingThreadsRunning) {
    enum class Activity { Spin, Sleep, JoinASpinner };
    struct Case {
        const char* what;
        Activity activity;
        double least;
        bool atMostTheWallTime;
        double most;
    };
    for (const Case c : {Case{"spinning 50 ms", Activity::Spin, 0.005, true, 0.0},
                         Case{"sleeping 50 ms", Activity::Sleep, 0.0, false, 0.010},
                         Case{"waiting for a thread that spins 50 ms", Activity::JoinASpinner, 0.0,
                              false, 0.010}}) {
        SCOPED_TRACE(c.what);
        const auto wallBefore = Clock::now();
        const double before = threadProcessorSeconds();
        switch (c.activity) {
        case Activity::Spin:
            spin(50ms);
            break;
        case Activity::Sleep:
            std::this_thread::sleep_for(50ms);
            break;
        case Activity::JoinASpinner:
            std::thread([] { spin(50ms); }).join();
            break;
        }
        const double used = threadProcessorSeconds() - before;
        const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
        EXPECT_GE(used, c.least);
        EXPECT_LE(used, c.atMostTheWallTime ? wall + 0.001 : c.most);
    }
}
