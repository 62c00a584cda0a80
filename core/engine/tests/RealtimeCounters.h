#pragma once

#include <cstdint>

// What threads marked real-time (platform::audio::RealtimeThreadScope) did since the
// process started, seen from below the program: every allocation and release of memory
// (C and C++) and every file opened through the C library, whatever library asked.
namespace rtcount {

std::uint64_t allocations();
std::uint64_t releases();
std::uint64_t opens();
// False when the allocator gave no way to watch it.
bool memoryCounted();

} // namespace rtcount
