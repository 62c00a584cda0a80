#include "platform/audio/RealtimeThread.h"

#include <atomic>

namespace platform::audio {

namespace {
thread_local bool realtime = false;
std::atomic<std::uint64_t> accesses = 0;
} // namespace

RealtimeThreadScope::RealtimeThreadScope() : previous_(realtime) {
    realtime = true;
}

RealtimeThreadScope::~RealtimeThreadScope() {
    realtime = previous_;
}

bool isRealtimeThread() {
    return realtime;
}

void noteFileAccess() {
    if (realtime)
        accesses.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t realtimeFileAccesses() {
    return accesses.load(std::memory_order_relaxed);
}

} // namespace platform::audio
