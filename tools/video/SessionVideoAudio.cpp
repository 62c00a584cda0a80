/*
 * Shows the video-audio dialog modally and returns the MP3 path it holds on closing; a video
 * without sound skips the dialog. The extraction lambda keeps only a reference to jobs, so the
 * runner must outlive the dialog.
 */
#include "tools/video/SessionVideoAudio.h"

#include "tools/video/DlgSessionVideoAudio.h"
#include "tools/video/VideoJobRunner.h"

std::string runSessionVideoAudio(CWnd* parent, const std::string& videoPath, bool hasAudio,
                                 int sessionSeconds, CVideoJobRunner& jobs) {
    if (!hasAudio)
        return {};
    CDlgSessionVideoAudio dialog(
        [&jobs](const std::string& video, const std::string& mp3, VideoJobCallback callback) {
            jobs.startExtractAudio(video, mp3, std::move(callback));
        },
        parent);
    dialog.sessionLength = sessionSeconds;
    dialog.videoPath = videoPath;
    dialog.DoModal();
    return dialog.getMp3Path();
}
