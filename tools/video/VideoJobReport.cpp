/*
 * Turns a job's raw fractions into progress that never falls and one final call, after which
 * nothing more is reported.
 */
#include "tools/video/VideoJobReport.h"

#include <algorithm>
#include <cmath>

namespace video {

namespace {

constexpr double kLastProgress = 0.9999;

} // namespace

void CVideoJobReport::progress(double fraction) {
    if (m_finished)
        return;
    // After 0.5, a fraction of 0.3 repeats 0.5 and 1.2 gives 0.9999; NaN and infinity repeat the
    // last value.
    if (std::isfinite(fraction))
        m_last = std::clamp(fraction, m_last, kLastProgress);
    if (m_callback)
        m_callback(m_last, kVideoPlayerOk);
}

void CVideoJobReport::finish(const VideoJobEnd& end) {
    if (m_finished)
        return;
    m_finished = true;
    if (!m_callback)
        return;
    if (end.code == kVideoPlayerDone)
        m_callback(1.0, kVideoPlayerDone);
    else
        m_callback(end.value < 0 ? end.value : -1.0,
                   end.code == kVideoPlayerOk ? kVideoPlayerFailed : end.code);
}

} // namespace video
