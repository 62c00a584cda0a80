#include "shell/panes/PaneTracks.h"

#include "core/model/OrvenDoc.h"
#include "platform/window/Cursor.h"
#include "ui/PaintBuffer.h"
#include "ui/UiMessages.h"

CSegment* CPaneTracks::getSelectedSegment() const {
    if (selectedTrack == -1 || selectedSegment == -1)
        return nullptr;
    return session().tracks.getTrack(selectedTrack).segments.getSegment(selectedSegment);
}

CSegments* CPaneTracks::getSelectedTrackSegments() const {
    if (selectedTrack == -1)
        return nullptr;
    return &session().tracks.getTrack(selectedTrack).segments;
}

void CPaneTracks::clearSelection() {
    selectedTrack = -1;
    selectedSegment = -1;
    if (CWnd* view = GetParent())
        view->SendMessage(UWM_SESSION_CHANGED, 0, 0);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    Invalidate(FALSE);
}

void CPaneTracks::OnSize(UINT nType, int cx, int cy) {
    CAppPane::OnSize(nType, cx, cy);
    updateLayout();
}

void CPaneTracks::OnPaint() {
    CPaintBuffer buffer(this);
    buffer.dc().FillSolidRect(&buffer.client(), RGB(42, 42, 42));
    drawPlayhead(&buffer.dc());
}

void CPaneTracks::OnMouseMove(UINT, CPoint) {
    requestLeaveNotice();
    updateHover();
}

void CPaneTracks::OnMouseLeave() {
    session().hoverPosition = -1.0;
    notifyParent();
}

// A press holds the pane until its release, as every edit of the arrangement does.
void CPaneTracks::OnLButtonDown(UINT, CPoint) {
    SetCapture();
    m_mouseDown = true;
}

void CPaneTracks::OnLButtonUp(UINT, CPoint) {
    ReleaseCapture();
    m_mouseDown = false;
}
