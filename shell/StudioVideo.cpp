#include "shell/StudioVideo.h"

#include "shell/VideoWindowPlace.h"
#include "tools/video/SessionVideoAudio.h"

namespace {

constexpr DWORD kFrameStyle = WS_CAPTION | WS_THICKFRAME;

} // namespace

CStudioVideo::~CStudioVideo() {
    destroyWindow();
}

void CStudioVideo::createWindow(CWnd* view) {
    if (m_window.m_hWnd)
        return;
    m_view = view;
    m_window.create(view);
}

void CStudioVideo::destroyWindow() {
    // The player paints through the window: it goes first.
    m_player.close();
    if (m_window.m_hWnd)
        m_window.DestroyWindow();
}

CSize CStudioVideo::clientSize() const {
    if (!m_window.m_hWnd)
        return {0, 0};
    CRect client;
    m_window.GetClientRect(&client);
    return {client.Width(), client.Height()};
}

bool CStudioVideo::open(const std::string& path, SessionClock clock) {
    const CSize size = clientSize();
    return m_player.open(path, &m_window.sink(), size.cx, size.cy, std::move(clock),
                         // The end of the file needs nothing of the view.
                         [](TypeVideoPlayerError) {}) == kVideoPlayerOk;
}

CBackgroundVideo::Info CStudioVideo::getInfo() const {
    CVideoInfo video;
    Info info;
    if (!m_player.getInfo(video))
        return info;
    info.durationMs = static_cast<double>(video.durationMs);
    info.hasAudio = video.hasAudio;
    info.width = video.width;
    info.height = video.height;
    return info;
}

void CStudioVideo::close() {
    m_player.close();
}

void CStudioVideo::setWindowTitle(const std::string& title) {
    if (m_window.m_hWnd)
        m_window.SetWindowText(title);
}

void CStudioVideo::showWindow(bool show) {
    if (!m_window.m_hWnd)
        return;
    m_window.ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (show)
        m_window.Invalidate(FALSE);
}

bool CStudioVideo::isWindowShown() const {
    return m_window.m_hWnd && m_window.IsWindowVisible();
}

void CStudioVideo::placeWindow(int videoMonitor) {
    if (!m_window.m_hWnd)
        return;
    std::vector<platform::window::MonitorInfo> monitors;
    if (const auto& list = platform::window::services().monitors)
        monitors = list->list();
    const CVideoWindowPlace place = placeVideoWindow(monitors, videoMonitor, m_window.savedRect());
    // The frame first: a framed window keeps where it is moved to.
    if (place.framed)
        m_window.ModifyStyle(0, kFrameStyle);
    else
        m_window.ModifyStyle(kFrameStyle, 0);
    m_window.MoveWindow(&place.rect, TRUE);
    windowSized();
}

void CStudioVideo::windowSized() {
    const CSize size = clientSize();
    m_player.setOutputSize(size.cx, size.cy);
    m_player.requestRepaint();
}

void CStudioVideo::windowNeedsPicture() {
    m_player.requestRepaint();
}

std::string CStudioVideo::offerVideoAudio(const std::string& path, bool hasAudio,
                                          int sessionSeconds) {
    return runSessionVideoAudio(m_view, path, hasAudio, sessionSeconds, m_jobs);
}
