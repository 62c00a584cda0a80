#include "shell/ViewVideoWindow.h"

#include "core/model/OrvenDoc.h"
#include "platform/window/Wnd.h"
#include "shell/BackgroundVideo.h"
#include "shell/ViewTimers.h"
#include "tools/video/VideoInfo.h"

#include <utility>

CViewVideoWindow::CViewVideoWindow(CBackgroundVideo* video, COrvenDoc& session,
                                   std::function<void()> repaint)
    : m_video(video), m_session(session), m_repaint(std::move(repaint)) {}

void CViewVideoWindow::create(CWnd& view) {
    m_view = &view;
    if (!m_video)
        return;
    m_video->createWindow(&view);
    place();
}

void CViewVideoWindow::destroy() {
    if (m_video)
        m_video->destroyWindow();
}

void CViewVideoWindow::place() {
    if (!m_video)
        return;
    m_video->placeWindow(m_session.audioOptions.videoMonitor);
    m_repaint();
}

void CViewVideoWindow::sized() {
    if (m_video)
        m_video->windowSized();
}

void CViewVideoWindow::needsPicture() {
    if (m_video)
        m_video->windowNeedsPicture();
}

void CViewVideoWindow::displayChanged() {
    m_view->SetTimer(kTimerDisplayChange, kDisplayChangeTimerMs, nullptr);
}

void CViewVideoWindow::displaySettled() {
    m_view->KillTimer(kTimerDisplayChange);
    place();
}

bool CViewVideoWindow::fillInfo(CVideoInfo* out) const {
    if (!out || !m_video || !m_video->isOpen())
        return false;
    const CBackgroundVideo::Info info = m_video->getInfo();
    out->width = info.width;
    out->height = info.height;
    out->durationMs = info.durationMs > 0.0 ? static_cast<std::uint64_t>(info.durationMs) : 0;
    out->hasAudio = info.hasAudio;
    return true;
}
