#pragma once

#include "tools/video/VideoPlayerError.h"

namespace video {

// How a job ended: kVideoPlayerDone with 1.0, or a failure code with a negative value.
struct VideoJobEnd {
    double value = 1.0;
    TypeVideoPlayerError code = kVideoPlayerDone;
};

inline VideoJobEnd jobFailed(TypeVideoPlayerError code, int error = -1) {
    return {error < 0 ? static_cast<double>(error) : -1.0, code};
}

// A job's reports to its callback: progress never falls and stays within [0, 0.9999]
// whatever the job computes (unknown or wrong durations), and the end is told once.
class CVideoJobReport {
public:
    explicit CVideoJobReport(const VideoJobCallback& callback) : m_callback(callback) {}
    CVideoJobReport(const CVideoJobReport&) = delete;
    CVideoJobReport& operator=(const CVideoJobReport&) = delete;

    void progress(double fraction);
    void finish(const VideoJobEnd& end);

private:
    const VideoJobCallback& m_callback;
    double m_last = 0.0;
    bool m_finished = false;
};

} // namespace video
