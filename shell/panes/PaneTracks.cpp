#include "shell/panes/PaneTracks.h"

#include "core/model/OrvenDoc.h"
#include "platform/window/Cursor.h"
#include "ui/PaintBuffer.h"
#include "ui/UiMessages.h"

#include <algorithm>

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

void CPaneTracks::updateRowScroll() {
    m_rowScroll.setGeometry(true, rightRect.left, rightRect.top, rightRect.right, rightRect.bottom,
                            session().tracks.getCount(), session().rowHeight);
}

double CPaneTracks::visibleRows() const {
    const int rowHeight = session().rowHeight;
    const double count = session().tracks.getCount();
    return rowHeight > 0 ? std::min(count, double(contentRect.Height()) / rowHeight) : count;
}

// Without tracks no row is visible and the position stays 0.
void CPaneTracks::scrollRows(double rows) {
    const int count = session().tracks.getCount();
    double first = 0.0;
    if (count > 0)
        first = std::clamp(m_rowScroll.getPosition() * count + rows, 0.0, count - visibleRows());
    m_rowScroll.setPosition(count > 0 ? first / count : 0.0);
    Invalidate(FALSE);
}

void CPaneTracks::ensureTrackVisible(int track) {
    const int count = session().tracks.getCount();
    const double d = (track + 1) - (m_rowScroll.getPosition() * count + visibleRows());
    if (d > 0)
        scrollRows(d);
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
