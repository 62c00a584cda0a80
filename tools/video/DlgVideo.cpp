/*
 * Paints the pictures held by a sink into a resizable window and reports to a view by messages.
 * The sink's kVideoPictureMessage invalidates the window, OnPaint() then lets the sink draw, and
 * the view is asked for a picture if the sink had none. Moves and size changes also update
 * m_savedRect, as long as the window has its caption.
 */
#include "tools/video/DlgVideo.h"

#include "platform/window/Dc.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"
#include "ui/MainWindowKeys.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"

namespace {

void registerVideoTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.caption = "Background Video";
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
        dialog.cx = 267;
        dialog.cy = 170;
        platform::window::registerDialogTemplate(kDlgVideoTemplate, dialog);
    });
}

} // namespace

CDlgVideo::CDlgVideo() : CUiDialog(kDlgVideoTemplate) {
    mapHandler<WM_SIZE>(&CDlgVideo::OnSize);
    mapHandler<WM_MOVE>(&CDlgVideo::OnMove);
    mapHandler<WM_PAINT>(&CDlgVideo::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CDlgVideo::OnEraseBkgnd);
    mapHandler<WM_GETMINMAXINFO>(&CDlgVideo::OnGetMinMaxInfo);
    registerVideoTemplate();
    mapMessage(kVideoPictureMessage, [this](WPARAM, LPARAM) -> LRESULT {
        // FALSE leaves the background alone, and OnEraseBkgnd() paints nothing either, so a new
        // picture replaces the old one without a flash between them.
        Invalidate(FALSE);
        return 0;
    });
}

BOOL CDlgVideo::create(CWnd* view) {
    // Set before Create(), so that a size message sent during creation can already be passed on.
    m_view = view;
    if (!Create(kDlgVideoTemplate, view))
        return FALSE;
    // The sink posts to a window handle, which exists only from here on.
    m_sink.setTarget(m_hWnd, kVideoPictureMessage);
    GetWindowRect(&m_savedRect);
    return TRUE;
}

BOOL CDlgVideo::OnInitDialog() {
    CUiDialog::OnInitDialog();
    // Made hidden; the focus stays where it is.
    return FALSE;
}

void CDlgVideo::saveFramedRect() {
    // Covering a second monitor whole is no place of the user's.
    if (m_hWnd && (GetStyle() & WS_CAPTION))
        GetWindowRect(&m_savedRect);
}

void CDlgVideo::OnMove(int x, int y) {
    CUiDialog::OnMove(x, y);
    saveFramedRect();
}

void CDlgVideo::OnSize(UINT nType, int cx, int cy) {
    CUiDialog::OnSize(nType, cx, cy);
    saveFramedRect();
    // SendMessage() returns only when the view has dealt with the new size.
    if (m_view && m_view->m_hWnd)
        m_view->SendMessage(UWM_VIDEO_WINDOW_SIZED, 0, 0);
}

void CDlgVideo::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const bool painted = m_sink.paint(dc, client.Width(), client.Height());
    // Called after every paint, whether or not there was a picture to draw.
    m_sink.painted();
    // Only a missing picture is asked for: asking on every paint would paint forever.
    if (!painted && m_view && m_view->m_hWnd)
        m_view->SendMessage(UWM_VIDEO_WINDOW_PAINT, 0, 0);
}

void CDlgVideo::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    // These limits are for the whole window, frame included, and not for the picture area.
    lpMMI->ptMinTrackSize.x = scaledPixels(kVideoWindowMinWidth);
    lpMMI->ptMinTrackSize.y = scaledPixels(kVideoWindowMinHeight);
}

BOOL CDlgVideo::PreTranslateMessage(MSG* pMsg) {
    // The program's shortcuts work while the video window has the focus.
    if (offerKeyToMainWindow(*this, pMsg))
        return TRUE;
    return CUiDialog::PreTranslateMessage(pMsg);
}
