#pragma once

#include <string>

class COrvenView;
class CBackgroundVideo;

// A session length for a video of durationMs: whole seconds brought into the session's
// range, with the session-length message when it had to be; -1 when the duration is
// unknown, which refuses the video.
int sessionLengthOfVideo(double durationMs, std::string& message);

// The background-video commands of the view, over the view's video (none: a session that
// names a video keeps the name and nothing plays).
class CVideoCommands {
public:
    explicit CVideoCommands(COrvenView& view);

    bool openBackgroundVideo(const std::string& path, bool show);
    void OnSetBackgroundVideo();
    void OnRemoveBackgroundVideo();
    void OnToggleVideoWindow();
    // The session no longer names its video, which closes; nothing is asked or shown.
    void OnDropVideo();
    void addAudioFromVideoTrack(const std::string& path);
    // Hides the window and closes the player, as a new session needs.
    void closeVideo();

private:
    void stopPlayback();

    COrvenView& view_;
    CBackgroundVideo* video_;
};
