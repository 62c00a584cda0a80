// The main view's background-video messages: the video window's size and paint requests,
// its place on a monitor, the time ruler's seeks and the session menu's video commands.
#include "platform/window/MessagePayload.h"
#include "res/Resource.h"
#include "shell/OrvenView.h"
#include "shell/VideoCommands.h"
#include "tools/video/VideoInfo.h"
#include "ui/UiMessages.h"

// Requests about the player and its window go to the view's own methods, while the three menu
// commands share one adapter that forwards to CVideoCommands.
void COrvenView::mapVideoMessages() {
    mapMessage(UWM_SEEK_VIDEO, &COrvenView::OnSeekVideo);
    mapMessage(UWM_GET_VIDEO_INFO, &COrvenView::OnGetVideoInfo);
    mapMessage(UWM_DROP_VIDEO, &COrvenView::OnDropVideo);
    mapMessage(UWM_VIDEO_WINDOW_SIZED, &COrvenView::OnVideoWindowSized);
    mapMessage(UWM_VIDEO_WINDOW_PAINT, &COrvenView::OnVideoWindowPaint);
    mapMessage(UWM_PLACE_VIDEO_WINDOW, &COrvenView::OnPlaceVideoWindow);
    const auto map = [this](UINT message, void (CVideoCommands::*command)()) {
        // The commands object lives for one message and so takes the view's video pointer afresh
        // each time. The member pointer is captured by value because map has returned long before
        // a message comes.
        mapMessage(message, [this, command](WPARAM, LPARAM) -> LRESULT {
            CVideoCommands commands(*this);
            (commands.*command)();
            return 0;
        });
    };
    map(UWM_SET_BACKGROUND_VIDEO, &CVideoCommands::OnSetBackgroundVideo);
    map(UWM_REMOVE_BACKGROUND_VIDEO, &CVideoCommands::OnRemoveBackgroundVideo);
    map(UWM_TOGGLE_VIDEO_WINDOW, &CVideoCommands::OnToggleVideoWindow);
}

LRESULT COrvenView::OnSeekVideo(WPARAM, LPARAM) {
    m_transport->seekVideo();
    return 0;
}

// Returns 1 only when the payload was filled in. Without a payload, a player or an open video it
// returns 0 and writes nothing, so the sender must test the result before reading the fields.
LRESULT COrvenView::OnGetVideoInfo(WPARAM wParam, LPARAM) {
    auto* out = platform::window::borrowedPayload<CVideoInfo>(wParam);
    CBackgroundVideo* video = m_services.video;
    if (!out || !video || !video->isOpen())
        return 0;
    const CBackgroundVideo::Info info = video->getInfo();
    out->width = info.width;
    out->height = info.height;
    // The test keeps negative values and NaN away from the unsigned conversion, which is undefined
    // for them. An unknown duration arrives as 0, and 1500.9 as 1500.
    out->durationMs = info.durationMs > 0.0 ? static_cast<std::uint64_t>(info.durationMs) : 0;
    out->hasAudio = info.hasAudio;
    return 1;
}

LRESULT COrvenView::OnDropVideo(WPARAM, LPARAM) {
    session().videoPath.clear();
    CVideoCommands(*this).closeVideo();
    return 0;
}

LRESULT COrvenView::OnVideoWindowSized(WPARAM, LPARAM) {
    if (m_services.video)
        m_services.video->windowSized();
    return 0;
}

LRESULT COrvenView::OnVideoWindowPaint(WPARAM, LPARAM) {
    if (m_services.video)
        m_services.video->windowNeedsPicture();
    return 0;
}

LRESULT COrvenView::OnPlaceVideoWindow(WPARAM, LPARAM) {
    if (!m_services.video)
        return 0;
    // The monitor option is read from the session when the message comes, so a changed option has
    // to be stored before the message is sent.
    m_services.video->placeWindow(session().audioOptions.videoMonitor);
    repaint();
    return 0;
}
