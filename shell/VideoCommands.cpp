/*
 * Opens, swaps, shows and closes the session's background video, and derives a session length and
 * an audio track from a newly chosen one. The document's videoPath and the player have to agree,
 * so the commands change them together. Choosing a video opens it first, then reads its duration,
 * and only then touches the session's length and tracks, which lets a video of unknown length be
 * refused with the session's length and tracks as they were. An object here holds just the view
 * and its player pointer, which may be null, so one can be made for a single command.
 */
#include "shell/VideoCommands.h"

#include "core/base/FileNames.h"
#include "core/base/Folders.h"
#include "core/base/Registry.h"
#include "core/model/SegmentMusicExt.h"
#include "platform/window/Services.h"
#include "shell/BackgroundVideo.h"
#include "shell/OrvenView.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kVideoFailedText = "Failed to open the video.";
constexpr const char* kVideoFailedDetails =
    "Please select Session Settings from the top toolbar to reselect the video.";

void warn(const std::string& title, const std::string& text, const std::string& details = {}) {
    uiMessageBox(title, text, details, exclamation, UiMessageOk);
}

} // namespace

int sessionLengthOfVideo(double durationMs, std::string& message) {
    message.clear();
    // Written as a negated test so that NaN, for which every comparison is false, is refused along
    // with zero and negative durations.
    if (!(durationMs > 0.0))
        return -1;
    // The limits are compared as doubles, before any conversion, so a huge or infinite duration
    // ends at the maximum instead of overflowing an int.
    const double seconds = std::floor(durationMs / 1000.0);
    char text[80];
    if (seconds < kMinSessionLength) {
        std::snprintf(text, sizeof text, "Sessions should be at least %d seconds long.",
                      kMinSessionLength);
        message = text;
        return kMinSessionLength;
    }
    if (seconds > kMaxSessionLength) {
        std::snprintf(text, sizeof text, "Sessions can be up to %d hours long.",
                      kMaxSessionLength / 3600);
        message = text;
        return kMaxSessionLength;
    }
    // Both limits have been checked, so the value fits an int. If 90 lies within the range, 90999
    // ms gives 90.
    return static_cast<int>(seconds);
}

CVideoCommands::CVideoCommands(COrvenView& view) : view_(view), video_(view.services().video) {}

void CVideoCommands::stopPlayback() {
    if (view_.session().isPlaying)
        view_.transport().stop();
}

// True means the player holds the video and the session names it. An empty path or no player
// returns false silently and changes nothing, while a failed open warns and clears videoPath, so a
// caller that wants an earlier name back has to restore it itself.
bool CVideoCommands::openBackgroundVideo(const std::string& path, bool show) {
    // Without a player the session keeps naming its video.
    if (path.empty() || !video_)
        return false;
    COrvenDoc& doc = view_.session();
    CTransport& transport = view_.transport();
    // The callback captures the view's transport and not this object, which the view's message
    // handlers create for one command only.
    if (!video_->open(path, [&transport](std::uint64_t& tickMs, std::uint64_t& positionMs) {
            transport.getSessionClock(tickMs, positionMs);
        })) {
        warn("Audio", kVideoFailedText, kVideoFailedDetails);
        doc.videoPath.clear();
        return false;
    }
    doc.videoPath = path;
    video_->setWindowTitle("Background Video - " + getFileNamePart(path));
    video_->showWindow(show);
    return true;
}

void CVideoCommands::OnSetBackgroundVideo() {
    stopPlayback();
    platform::window::FileChoice choice;
    choice.title = "Select a video file";
    choice.initialFolder = readFolderSetting("FolderVideo");
    choice.filters = {{"Video files (mp4/wmv/mov)", {"*.mp4", "*.avi", "*.wmv", "*.mov"}}};
    std::vector<std::string> paths;
    auto& chooser = platform::window::services().fileChooser;
    if (!chooser || !chooser->chooseOpen(&view_, choice, paths) || paths.empty())
        return;
    const std::string& path = paths.front();
    // The folder is stored before the video is opened, so the next choice starts there even if
    // this file is refused.
    regWriteString(RegHive::CurrentUser, "FolderVideo", getFolderPart(path));
    COrvenDoc& doc = view_.session();
    // Copied, not referenced, because openBackgroundVideo overwrites or clears videoPath.
    const std::string previous = doc.videoPath;
    const bool previousShown = video_ && video_->isWindowShown();
    if (!openBackgroundVideo(path, true))
        return;
    const CBackgroundVideo::Info info = video_->getInfo();
    std::string message;
    const int length = sessionLengthOfVideo(info.durationMs, message);
    if (length < 0) {
        // A length that cannot be known is no session length: the old video comes back.
        video_->close();
        video_->showWindow(false);
        warn("Audio", kVideoFailedText, kVideoFailedDetails);
        openBackgroundVideo(previous, previousShown);
        // Needed after the reopening: with an empty previous path it returned early and left the
        // refused name in place, and a failed open cleared the name.
        doc.videoPath = previous;
        return;
    }
    if (!message.empty())
        warn("Session", message);
    // Comes before the length and the tracks change below.
    view_.stopForStructuralEdit();
    doc.length = length;
    doc.videoPath = path;
    if (info.hasAudio) {
        const std::string audio = video_->offerVideoAudio(path, info.hasAudio, length);
        // An empty name means there is no audio file to add, and the video is kept without a
        // track.
        if (!audio.empty())
            addAudioFromVideoTrack(audio);
    }
    video_->showWindow(true);
    doc.setSessionModified();
    // Runs after the new length is set and the track from the video is added, so that its segment
    // is among the tracks being fitted.
    doc.tracks.fitFileSegments(doc.length);
    view_.OnSessionChanged(0, 0);
    view_.sendToView(UWM_REFRESH_PANES, 0, 0);
}

void CVideoCommands::addAudioFromVideoTrack(const std::string& path) {
    COrvenDoc& doc = view_.session();
    CTracks& tracks = doc.tracks;
    // The position passed is the track count less one, so 3 when there are four tracks. The lines
    // below use the index that comes back, not the one asked for.
    const int index = tracks.insertTrack(tracks.getCount() - 1, TypeTrack::ExternalAudio, true);
    tracks.setTrackName(index, "Audio from Video");
    CTrack& track = tracks.getTrack(index);
    std::unique_ptr<CSegment> made = CSegments::createSegment(TypeTrack::ExternalAudio);
    // The cast relies on createSegment making a CSegmentMusicExt for ExternalAudio. The reference
    // is taken before made is moved into the track, as made is empty afterwards and the segment is
    // still needed for updateFileInfo.
    auto& segment = static_cast<CSegmentMusicExt&>(*made);
    segment.start = 0.0;
    segment.end = 1.0;
    segment.color = track.color;
    segment.path = path;
    track.segments.insertSegment(std::move(made));
    segment.updateFileInfo(doc.length, doc.audioOptions.getSampleRate());
}

void CVideoCommands::OnRemoveBackgroundVideo() {
    stopPlayback();
    COrvenDoc& doc = view_.session();
    doc.videoPath.clear();
    closeVideo();
    // The stored path changed: the file must be saved again.
    doc.setSessionModified();
    uiMessageBox("Video", "Background video was removed from the session.", {}, information,
                 UiMessageOk);
}

void CVideoCommands::OnToggleVideoWindow() {
    if (view_.session().videoPath.empty() || !video_) {
        warn("Video", "This session doesn't have a background video.",
             "Please select Session Settings from the top toolbar to select a background video.");
        return;
    }
    video_->showWindow(!video_->isWindowShown());
    // Gives the keyboard back to the view after the video window was shown or hidden.
    view_.SetFocus();
}

// Unlike OnRemoveBackgroundVideo this neither stops playback nor marks the session as modified.
void CVideoCommands::OnDropVideo() {
    view_.session().videoPath.clear();
    closeVideo();
}

// Does nothing without a player, so callers need no check of their own. The session's videoPath is
// left alone: clearing it is up to the caller.
void CVideoCommands::closeVideo() {
    if (!video_)
        return;
    video_->showWindow(false);
    video_->close();
}
