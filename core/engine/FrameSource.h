#pragma once

#include <atomic>
#include <string>

#include "core/model/FrameCount.h"
#include "platform/audio/RingBuffer.h"

// The raw stereo frames of one segment of a file kind, made on the loader thread by a
// generator of its own and read by the mixer thread's generator: a lock-free ring, and the
// maker's failure, which the reader reports once the ring runs dry.
struct CFrameSource {
    // Two seconds at 44100 Hz.
    static constexpr std::size_t kRingFrames = 88200;

    CFrameSource() : ring(kRingFrames * 2 * sizeof(float), 0) {}

    platform::audio::RingBuffer ring;
    std::atomic<bool> failed = false;
    std::string error; // written before failed is set
    // The segment position of the ring's first frame.
    FrameCount startPosition = 0;
};
