#pragma once

#include <cstdint>

// The background video as the player found it.
struct CVideoInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The container's duration, else the video stream's; 0 when neither is known.
    std::uint64_t durationMs = 0;
    bool hasAudio = false;
};
