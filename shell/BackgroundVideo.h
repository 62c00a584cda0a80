#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The background video as the view drives it: the player with its window and the
// video-audio dialog, which the video tools supply. Without one the session has no video.
class CBackgroundVideo {
public:
    struct Info {
        double durationMs = 0.0; // 0 or less when unknown
        bool hasAudio = false;
    };
    // Tick and session position in milliseconds, read on the player's thread.
    using SessionClock = std::function<void(std::uint64_t& tickMs, std::uint64_t& positionMs)>;

    virtual ~CBackgroundVideo() = default;
    // Opens path for playback against the session clock; false when it cannot be played.
    virtual bool open(const std::string& path, SessionClock clock) = 0;
    virtual Info getInfo() const = 0;
    virtual void close() = 0;
    virtual void setWindowTitle(const std::string& title) = 0;
    virtual void showWindow(bool show) = 0;
    virtual bool isWindowShown() const = 0;
    // The video-audio dialog: the sound file taken out of the video, or empty.
    virtual std::string offerVideoAudio(const std::string& path, bool hasAudio,
                                        int sessionSeconds) = 0;
};
