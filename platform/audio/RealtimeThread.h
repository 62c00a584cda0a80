#pragma once

#include <cstdint>

namespace platform::audio {

// Marks the calling thread as a real-time one (a mixer's render thread) while it lives, so
// that a file access made there by mistake is counted instead of going unnoticed.
class RealtimeThreadScope {
public:
    RealtimeThreadScope();
    RealtimeThreadScope(const RealtimeThreadScope&) = delete;
    RealtimeThreadScope& operator=(const RealtimeThreadScope&) = delete;
    ~RealtimeThreadScope();

private:
    bool previous_;
};

bool isRealtimeThread();
// Called wherever a file is opened or looked up; counts the calls on real-time threads.
void noteFileAccess();
// File accesses on real-time threads since the process started.
std::uint64_t realtimeFileAccesses();

} // namespace platform::audio
