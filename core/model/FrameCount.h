#pragma once

#include <cstdint>

// Frame positions and counts of a session: a 24-hour session at 96 kHz passes 2^32.
using FrameCount = std::uint64_t;
