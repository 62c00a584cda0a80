#pragma once

#include <cstdint>
#include <functional>

// Results of the background-video player and of its jobs.
enum TypeVideoPlayerError : std::int32_t {
    kVideoPlayerOk = 0,
    kVideoPlayerDone = 1,
    kVideoPlayerOpenFailed = 2,
    kVideoPlayerCodecFailed = 3,
    kVideoPlayerFormatMismatch = 4,
    kVideoPlayerFailed = 5,
};

// A job's reports: kVideoPlayerOk with progress in [0, 0.9999], then exactly one final
// report, kVideoPlayerDone with 1.0 or a failure code with a negative value. Called on the
// job's thread.
using VideoJobCallback = std::function<void(double value, TypeVideoPlayerError code)>;
