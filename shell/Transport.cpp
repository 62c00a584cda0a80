#include "shell/Transport.h"

#include "core/engine/AudioMixer.h"
#include "core/model/OrvenDoc.h"
#include "shell/BackgroundVideo.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr const char* kOverloadDetails =
    "The session is too complex for your computer to play it in real-time.\n\nFor better "
    "playback performance, please select a lower quality setting (sample rate) in the "
    "Options window from the top toolbar.";

} // namespace

CTransport::CTransport(COrvenDoc& doc, CAudioMixer& mixer, CTransportDisplay& display,
                       CTransportClock clock, CBackgroundVideo* video)
    : doc_(doc), mixer_(mixer), display_(display), clock_(std::move(clock)), video_(video) {
    publishClock();
}

bool CTransport::hasVideo() const {
    return video_ && !doc_.videoPath.empty() && video_->isOpen();
}

void CTransport::publishClock() {
    clockStillSeconds_ = doc_.length * (doc_.isPaused ? doc_.pausePosition : doc_.cursorPosition);
    clockPlaying_ = doc_.isPlaying;
}

bool CTransport::checkSessionNotEmpty() {
    if (!doc_.isSessionEmpty())
        return false;
    display_.showWarning("Session", "The session is empty.",
                         "Please add segments to this session.");
    return true;
}

CMixerStartParams CTransport::startParams(double startFraction) const {
    CMixerStartParams params;
    params.tracks = &doc_.tracks;
    params.sampleRate = static_cast<unsigned>(doc_.audioOptions.getSampleRate());
    params.sessionLength = static_cast<unsigned>(std::max(doc_.length, 0));
    params.startFraction = startFraction;
    params.brainwaveCurve = &doc_.brainwaveCurve;
    params.bilateralCurve = &doc_.bilateralCurve;
    params.masterCurve = &doc_.masterCurve;
    params.errorWindow = display_.mixerErrorPoster();
    return params;
}

void CTransport::play() {
    if (checkSessionNotEmpty())
        return;
    if (doc_.isPlaying)
        stopPlayback();
    const double start = doc_.isPaused ? doc_.pausePosition : doc_.cursorPosition;
    doc_.isPaused = false;
    // A failed start has shown its message under "Audio Mixer".
    if (!mixer_.startPlayback(startParams(start)))
        return;
    doc_.isPlaying = true;
    publishClock();
    display_.playStateChanged();
    display_.startRefreshTimer();
    if (video_)
        video_->play();
    display_.repaint();
}

void CTransport::stopPlayback() {
    display_.stopRefreshTimer();
    if (!doc_.isPlaying)
        return;
    doc_.isPlaying = false;
    publishClock();
    mixer_.stopPlayback();
    display_.repaint();
    display_.playStateChanged();
}

void CTransport::stop() {
    doc_.isPaused = false;
    if (video_)
        video_->stop();
    stopPlayback();
    publishClock();
    display_.repaint();
}

void CTransport::stopAll() {
    stop();
    if (video_)
        video_->close();
}

void CTransport::stopForStructuralEdit() {
    if (doc_.isPlaying)
        stop();
}

void CTransport::pause() {
    if (!doc_.isPlaying)
        return;
    doc_.isPaused = true;
    doc_.pausePosition = doc_.length > 0 ? mixer_.getPlaybackPosition() / doc_.length : 0.0;
    if (video_)
        video_->pause();
    stopPlayback();
    publishClock();
    display_.repaint();
}

void CTransport::replay() {
    if (!doc_.isPaused && !doc_.isPlaying)
        return;
    play();
    doc_.isPaused = false;
    display_.repaint();
}

void CTransport::rewind() {
    doc_.cursorPosition = 0.0;
    if (doc_.cursorPosition < doc_.viewStart || doc_.cursorPosition > doc_.viewEnd)
        doc_.cursorPosition = doc_.viewStart;
    doc_.isPaused = false;
    if (doc_.isPlaying)
        play();
    seekVideo();
    display_.repaint();
}

void CTransport::step(int direction) {
    // One second per step, or one picture of the video (which seeks itself).
    const double seconds =
        hasVideo() ? static_cast<double>(video_->stepFrames(direction)) / 1000.0 : direction;
    if (doc_.length > 0)
        doc_.cursorPosition += seconds / doc_.length;
    doc_.cursorPosition =
        direction < 0 ? std::max(doc_.cursorPosition, 0.0) : std::min(doc_.cursorPosition, 1.0);
    publishClock();
    display_.repaint();
}

void CTransport::seekVideo() {
    publishClock();
    if (video_)
        video_->seek(
            static_cast<std::uint64_t>(std::max(doc_.length * doc_.cursorPosition, 0.0) * 1000.0));
}

void CTransport::mixerFailed(int code) {
    // A generator's text stays with the mixer; a code alone names the other failures.
    mixerError(code == CMixerFailure::Generator
                   ? mixer_.getFailureText()
                   : CMixerFailure{static_cast<CMixerFailure::Code>(code), nullptr}.text());
}

void CTransport::mixerError(const std::string& text) {
    if (text.empty())
        return;
    doc_.isPaused = false;
    if (video_)
        video_->stop();
    stopPlayback();
    publishClock();
    display_.repaint();
    display_.showWarning(kAudioMixerCaption, text, {});
}

void CTransport::trackFlagsChanged() {
    // Mute and solo are stored in the file.
    doc_.setSessionModified();
    display_.repaint();
    if (mixer_.isRunning())
        mixer_.updateLaneStates(doc_.tracks);
}

bool CTransport::isPositionOutsideWindow() const {
    if (doc_.length <= 0)
        return false;
    const double p = mixer_.getPlaybackPosition() / doc_.length;
    return doc_.viewStart > p || p > doc_.viewEnd;
}

void CTransport::refresh() {
    if (!mixer_.isRunning() || isPositionOutsideWindow()) {
        doc_.isPaused = false;
        if (video_)
            video_->stop();
        stopPlayback();
        publishClock();
        display_.repaint();
        return;
    }
    const double load = clock_.playbackLoad ? clock_.playbackLoad() : mixer_.getCpuLoad();
    if (load >= 1.0) {
        stop();
        display_.showWarning("Playback Overload", "Playback load 100%.", kOverloadDetails);
        return;
    }
    display_.repaintTimePanes();
}

void CTransport::getSessionClock(std::uint64_t& tickMs, std::uint64_t& positionMs) const {
    using namespace std::chrono;
    tickMs = clock_.tickMs
                 ? clock_.tickMs()
                 : static_cast<std::uint64_t>(
                       duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    const double seconds =
        clockPlaying_.load() ? mixer_.getPublishedPosition(tickMs) : clockStillSeconds_.load();
    positionMs = static_cast<std::uint64_t>(std::max(seconds, 0.0) * 1000.0);
}
