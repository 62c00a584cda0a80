// Runs a command (the key or click that starts playback) and prints the milliseconds from
// just before it to the arrival of the first sound at the sound server's default source (the
// null sink's monitor under program-gaps.sh). Waits first until the source has been silent
// for a while, so that what an earlier play left in the server is not taken for the start.
#include "testsupport/engine/MonitorCapture.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = testsupport::MonitorCapture::Clock;
constexpr float kLevel = 0.01f;
constexpr auto kQuiet = std::chrono::milliseconds(300);

bool run(char** argv) {
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool quietFor(testsupport::MonitorCapture& monitor, Clock::duration span) {
    const auto now = Clock::now();
    const auto heard = monitor.between(now - span, now);
    if (heard.size() < monitor.rate() / 4)
        return false;
    for (const float sample : heard)
        if (sample > kLevel || sample < -kLevel)
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s command [arguments...]\n", argv[0]);
        return 2;
    }
    testsupport::MonitorCapture monitor;
    if (!monitor.start()) {
        std::fprintf(stderr, "the default source cannot be recorded\n");
        return 1;
    }
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (!quietFor(monitor, kQuiet)) {
        if (Clock::now() > giveUp) {
            std::fprintf(stderr, "the source did not fall silent\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto before = Clock::now();
    if (!run(argv + 1)) {
        std::fprintf(stderr, "%s failed\n", argv[1]);
        return 1;
    }
    const double seconds = monitor.firstSoundAfter(before, kLevel, 5.0);
    if (seconds < 0) {
        std::printf("no sound within 5 s\n");
        return 1;
    }
    std::printf("%.0f ms\n", seconds * 1000.0);
    return 0;
}
