#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CWnd;

// The background video as the view drives it: the player with its window and the
// video-audio dialog, which the video tools supply. Without one the session has no video.
class CBackgroundVideo {
public:
    struct Info {
        double durationMs = 0.0; // 0 or less when unknown
        bool hasAudio = false;
        int width = 0;
        int height = 0;
    };
    // Tick and session position in milliseconds, read on the player's thread.
    using SessionClock = std::function<void(std::uint64_t& tickMs, std::uint64_t& positionMs)>;

    virtual ~CBackgroundVideo() = default;
    // The window, made hidden with the view's panes; its size and paint requests go to
    // view. Destroyed (after the player is closed) before the view is.
    virtual void createWindow(CWnd* view) = 0;
    virtual void destroyWindow() = 0;
    // Opens path for playback against the session clock; false when it cannot be played.
    virtual bool open(const std::string& path, SessionClock clock) = 0;
    virtual bool isOpen() const = 0;
    // The open video's; all zero when none is open.
    virtual Info getInfo() const = 0;
    virtual void close() = 0;
    virtual void setWindowTitle(const std::string& title) = 0;
    virtual void showWindow(bool show) = 0;
    virtual bool isWindowShown() const = 0;
    // On the monitor option's monitor: 0 the primary one with a frame, else a second one
    // covered whole.
    virtual void placeWindow(int videoMonitor) = 0;
    // The window's client changed size, or it has no picture to paint.
    virtual void windowSized() = 0;
    virtual void windowNeedsPicture() = 0;

    // Playback in step with the session; nothing happens without an open video.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void seek(std::uint64_t ms) = 0;
    // Moves frames pictures and returns how far in milliseconds.
    virtual std::int64_t stepFrames(int frames) = 0;

    // The video-audio dialog: the sound file taken out of the video, or empty.
    virtual std::string offerVideoAudio(const std::string& path, bool hasAudio,
                                        int sessionSeconds) = 0;
};
