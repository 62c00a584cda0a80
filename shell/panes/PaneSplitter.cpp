/*
 * Paints a draggable bar and turns mouse movement during a drag into messages to the parent
 * window. A press takes the mouse capture and sets the dragging flag, moves then send the message
 * chosen in the constructor, and the release ends both. The two concrete classes differ only in
 * orientation and message.
 */
#include "shell/panes/PaneSplitter.h"

#include "platform/window/Cursor.h"
#include "ui/PaintBuffer.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"

CPaneSplitter::CPaneSplitter(bool vertical, UINT dragMessage)
    : m_vertical(vertical), m_dragMessage(dragMessage) {
    mapHandler<WM_CREATE>(&CPaneSplitter::OnCreate);
    mapHandler<WM_LBUTTONDOWN>(&CPaneSplitter::OnLButtonDown);
    mapHandler<WM_LBUTTONUP>(&CPaneSplitter::OnLButtonUp);
    mapHandler<WM_MOUSEMOVE>(&CPaneSplitter::OnMouseMove);
    mapHandler<WM_MOUSELEAVE>(&CPaneSplitter::OnMouseLeave);
    mapHandler<WM_SETCURSOR>(&CPaneSplitter::OnSetCursor);
    mapHandler<WM_PAINT>(&CPaneSplitter::OnPaint);
}

CPaneSplitterProperties::CPaneSplitterProperties()
    : CPaneSplitter(true, UWM_SPLITTER_PROPERTIES_DRAG) {}

CPaneSplitterGraph::CPaneSplitterGraph() : CPaneSplitter(false, UWM_SPLITTER_GRAPH_DRAG) {}

int CPaneSplitter::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CAppPane::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The null instance asks Windows for a stock cursor, which is shared and needs no release.
    m_cursor = LoadCursor(nullptr, m_vertical ? IDC_SIZEWE : IDC_SIZENS);
    m_dragging = false;
    return 0;
}

void CPaneSplitter::OnLButtonDown(UINT, CPoint) {
    // Without the capture the moves would stop as soon as the pointer left the narrow bar.
    SetCapture();
    m_dragging = true;
    Invalidate(FALSE);
}

void CPaneSplitter::OnLButtonUp(UINT, CPoint) {
    // The capture brings the release here wherever the mouse is.
    ReleaseCapture();
    m_dragging = false;
    Invalidate(FALSE);
}

void CPaneSplitter::OnMouseMove(UINT, CPoint) {
    // Windows sends WM_MOUSELEAVE once per request, so the request is renewed on moves.
    requestLeaveNotice();
    if (m_dragging) {
        if (CWnd* view = GetParent())
            view->SendMessage(m_dragMessage, 0, 0);
    }
}

void CPaneSplitter::OnMouseLeave() {
    Invalidate(FALSE);
}

BOOL CPaneSplitter::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursor(m_cursor);
    // TRUE ends the handling here; otherwise the default processing could put another cursor back.
    return TRUE;
}

void CPaneSplitter::OnPaint() {
    CPaintBuffer buffer(this);
    CDC& dc = buffer.dc();
    CRect bar = buffer.client();
    dc.FillSolidRect(&bar, RGB(40, 40, 40));
    // A thin dark border along both long edges.
    const int border = scaledPixels(1);
    if (m_vertical)
        bar.DeflateRect(border, 0);
    else
        bar.DeflateRect(0, border);
    dc.FillSolidRect(&bar, kUiAccentColor.toColorRef());
}
