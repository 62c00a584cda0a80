#pragma once

#include "core/engine/MixerStartParams.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CAudioMixer;
class CBackgroundVideo;
class COrvenDoc;

// What the transport asks of the window that shows the session.
class CTransportDisplay {
public:
    virtual ~CTransportDisplay() = default;
    virtual void startRefreshTimer() = 0;
    virtual void stopRefreshTimer() = 0;
    virtual void repaint() = 0;
    // Only the panes that show the play head and meters (the refresh tick).
    virtual void repaintTimePanes() = 0;
    // Playback started or ended: the panes that lock while playing follow.
    virtual void playStateChanged() = 0;
    // An exclamation box with OK.
    virtual void showWarning(const std::string& title, const std::string& text,
                             const std::string& details) = 0;
    // Where the mixer thread hands its failure codes; they come back through mixerFailed.
    virtual MixerErrorPoster mixerErrorPoster() = 0;
};

struct CTransportClock {
    // Processor load of the running playback, 0..1; the mixer's own when not set.
    std::function<double()> playbackLoad;
    // Milliseconds of a monotonic clock; the steady clock when not set.
    std::function<std::uint64_t()> tickMs;
};

// Play, pause, stop, replay, rewind and steps of the session through the document's
// playback mixer, and the work of the playback refresh tick. Every way out of playing
// goes through stopPlayback.
class CTransport {
public:
    // The background video, when there is one, follows every move of the session.
    CTransport(COrvenDoc& doc, CAudioMixer& mixer, CTransportDisplay& display,
               CTransportClock clock = {}, CBackgroundVideo* video = nullptr);

    void play();
    void pause();
    void stop();
    // After a seek on the time ruler: a running or paused session plays from there.
    void replay();
    void rewind();
    // One second (direction -1 or +1) of the cursor, or one picture of the background
    // video; playback goes on.
    void step(int direction);
    // The cursor moved: the background video follows.
    void seekVideo();
    // A failure code the mixer posted: its text is built here, then shown by mixerError.
    void mixerFailed(int code);
    // Stops and shows the text under "Audio Mixer"; no text, nothing happens.
    void mixerError(const std::string& text);
    void trackFlagsChanged();
    void refresh();

    void stopPlayback();
    void stopAll();
    // Segments, tracks, kinds, files and the length change only while nothing plays.
    void stopForStructuralEdit();

    // True, after the message, when the session has no segment.
    bool checkSessionNotEmpty();
    bool isPositionOutsideWindow() const;
    // Safe on another thread: reads only what the mixer publishes and what the transport
    // stores whenever the play state, the pause or the cursor position changes.
    void getSessionClock(std::uint64_t& tickMs, std::uint64_t& positionMs) const;

private:
    CMixerStartParams startParams(double startFraction) const;
    bool hasVideo() const;
    // The session clock's view of the document, stored after each change.
    void publishClock();

    COrvenDoc& doc_;
    CAudioMixer& mixer_;
    CTransportDisplay& display_;
    CTransportClock clock_;
    CBackgroundVideo* video_;
    std::atomic<bool> clockPlaying_ = false;
    std::atomic<double> clockStillSeconds_ = 0.0;
};
