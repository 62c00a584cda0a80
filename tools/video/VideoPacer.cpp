/*
 * Keeps one due time in milliseconds: nextPicture advances it, follow then corrects it against the
 * session, and isLate and waitMs measure from it.
 */
#include "tools/video/VideoPacer.h"

#include <algorithm>
#include <cmath>

void CVideoPacer::restart(std::uint64_t now) {
    due_ = static_cast<double>(now);
    sinceRestart_ = -1;
}

void CVideoPacer::nextPicture() {
    if (++sinceRestart_ > 0)
        due_ += frameMs_;
}

double CVideoPacer::follow(std::uint64_t tick, std::uint64_t sessionMs, double videoMs) {
    const double dueIn = due_ - static_cast<double>(tick);
    const double wanted = videoMs - static_cast<double>(sessionMs);
    // With the session at 1000 and the picture at 1500, 500 ms are wanted; if it is due in 40, the
    // missing 460 are cut to 100.
    const double correction = std::clamp(wanted - dueIn, kMostEarlier, kMostLater);
    due_ += correction;
    return correction;
}

bool CVideoPacer::isLate(std::uint64_t now) const {
    return sinceRestart_ >= kNoDropPictures && static_cast<double>(now) - due_ >= frameMs_;
}

std::int64_t CVideoPacer::waitMs(std::uint64_t now, std::uint64_t handOverMs) const {
    return static_cast<std::int64_t>(
        std::floor(due_ - static_cast<double>(now) - static_cast<double>(handOverMs)));
}
