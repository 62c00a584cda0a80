#pragma once

#include <cstdint>

// When each picture is due on the tick clock while the video plays. Every new picture is
// due one frame after the last; the session clock pulls that back by at most 1000 ms or
// holds it by at most 100 ms per picture, so a lagging video catches up quickly and one
// ahead waits gently.
class CVideoPacer {
public:
    static constexpr double kMostEarlier = -1000.0;
    static constexpr double kMostLater = 100.0;
    // Pictures after a restart that are shown however late they are.
    static constexpr int kNoDropPictures = 3;

    explicit CVideoPacer(double frameMs = 40.0) : frameMs_(frameMs) {}

    // Playback (re)starts: the next picture is due at now.
    void restart(std::uint64_t now);
    // Due time of the next picture; the first after a restart is due at the restart.
    void nextPicture();
    // Moves the due time towards where the session is: the picture of videoMs is due when
    // the session reaches it. Returns the correction applied.
    double follow(std::uint64_t tick, std::uint64_t sessionMs, double videoMs);
    // A picture a whole frame late or more is dropped (not within the first after a restart).
    bool isLate(std::uint64_t now) const;
    // How long to wait before showing the picture, given how long handing it over takes.
    std::int64_t waitMs(std::uint64_t now, std::uint64_t handOverMs) const;

    double due() const { return due_; }
    double frameMs() const { return frameMs_; }

private:
    double frameMs_;
    double due_ = 0.0;
    int sinceRestart_ = 0;
};
