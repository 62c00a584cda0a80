#pragma once

#include <cstdint>

// Frame positions and counts of a session: a 24-hour session at 96 kHz passes 2^32.
using FrameCount = std::uint64_t;

// Beyond this a double no longer holds every whole frame.
inline constexpr FrameCount kFrameCountLimit = FrameCount{1} << 53;

// A frame count worked out in doubles, limited to [0, limit] before the conversion: a
// damaged file's huge time would be outside the integer's range, which is undefined.
inline FrameCount toFrameCount(double frames, FrameCount limit = kFrameCountLimit) {
    if (!(frames > 0.0))
        return 0;
    if (frames >= static_cast<double>(limit))
        return limit;
    return static_cast<FrameCount>(frames);
}
