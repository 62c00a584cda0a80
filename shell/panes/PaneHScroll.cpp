/*
 * Keeps the visible window of a zoomed session and the scroll bar's thumb in step. Keys, wheel and
 * mouse lead to moveWindowTo, which writes viewStart and viewEnd into the session, and then to
 * placeThumb, which sets the model from them. The parent is told after the window has been
 * written. Each paint records what it showed, and playbackTick compares against that record.
 */
#include "shell/panes/PaneHScroll.h"

#include "core/base/TimeTexts.h"
#include "core/model/OrvenDoc.h"
#include "shell/panes/PaneTexts.h"
#include "ui/ControlInput.h"
#include "ui/Drawing.h"
#include "ui/PaintBuffer.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"

#include <algorithm>

CPaneHScroll::CPaneHScroll() {
    mapHandler<WM_CREATE>(&CPaneHScroll::OnCreate);
    mapHandler<WM_SIZE>(&CPaneHScroll::OnSize);
    mapHandler<WM_PAINT>(&CPaneHScroll::OnPaint);
    mapHandler<WM_LBUTTONDOWN>(&CPaneHScroll::OnLButtonDown);
    mapHandler<WM_LBUTTONDBLCLK>(&CPaneHScroll::OnLButtonDblClk);
    mapHandler<WM_LBUTTONUP>(&CPaneHScroll::OnLButtonUp);
    mapHandler<WM_MOUSEMOVE>(&CPaneHScroll::OnMouseMove);
}

int CPaneHScroll::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // Returning -1 from WM_CREATE makes the window's creation fail.
    if (CAppPane::OnCreate(lpCreateStruct) == -1)
        return -1;
    createUiFont(m_font, kUiFontSize - 1, false);
    return 0;
}

void CPaneHScroll::OnSize(UINT, int, int) {
    if (document())
        updateLayout();
}

void CPaneHScroll::updateLayout() {
    CAppPane::updateLayout();
    updateGeometry();
}

// Item size (strip width / length) x zoom makes the model's page 1 / zoom. A session of
// length 0 (the first document, before start-up) has nothing to scroll: the page stays whole.
void CPaneHScroll::updateGeometry() {
    const COrvenDoc& doc = session();
    // With a width of 1000, a length of 200 and zoom 2 an item takes 10 pixels, so the content is
    // 2000 pixels wide and half of it shows.
    const double itemSize =
        doc.length > 0 ? static_cast<double>(contentRect.Width()) / doc.length * doc.zoom : 0.0;
    m_model.setGeometry(false, contentRect.left, contentRect.top, contentRect.right,
                        contentRect.bottom, doc.length, itemSize);
}

void CPaneHScroll::placeThumb(double start) {
    m_model.setPosition(start);
    m_model.updateThumbRect();
}

// The window's length as a fraction of the session: zoom 4 gives 0.25, and zoom 1 or less gives
// the whole.
double CPaneHScroll::page() const {
    const double zoom = session().zoom;
    return zoom > 1.0 ? 1.0 / zoom : 1.0;
}

// Moves only the bar to the start; viewStart and viewEnd are not written here.
void CPaneHScroll::reset() {
    updateGeometry();
    placeThumb(0.0);
    notifyParent();
    Invalidate(FALSE);
}

void CPaneHScroll::onZoomChanged() {
    // The zoom changes the item size, so the geometry comes before the thumb is placed.
    updateGeometry();
    placeThumb(session().viewStart);
    notifyParent();
    Invalidate(FALSE);
}

void CPaneHScroll::moveWindowTo(double start) {
    COrvenDoc& doc = session();
    // page() is at most 1, so the upper limit is never below 0. At zoom 4 a start of 0.9 becomes
    // 0.75, and the window ends at 1.0.
    doc.viewStart = std::clamp(start, 0.0, 1.0 - page());
    doc.viewEnd = std::min(doc.viewStart + page(), 1.0);
}

void CPaneHScroll::scrollBy(double tenths) {
    // At zoom 4, 5 tenths move the window by 0.25 * 0.1 * 5 = 0.125; negative tenths move it back.
    moveWindowTo(m_model.getPosition() + page() * 0.1 * tenths);
    placeThumb(session().viewStart);
    notifyParent();
    Invalidate(FALSE);
}

void CPaneHScroll::applyScroll(double start) {
    moveWindowTo(start);
    // The model follows, so that its position is the window's start again.
    placeThumb(session().viewStart);
    // SendMessage returns only after the view has handled the message, and by then the session
    // already holds the new window.
    CWnd* view = GetParent();
    view->SendMessage(UWM_SEGMENT_TIMES_CHANGED, 0, 0);
    view->SendMessage(UWM_SEEK_TO_SEGMENT, 0, 0);
    notifyParent();
}

void CPaneHScroll::OnLButtonDown(UINT, CPoint point) {
    const COrvenDoc& doc = session();
    // At zoom 1.0 the whole session shows, so there is nothing to scroll.
    if (doc.zoom == 1.0 || !contentRect.PtInRect(point))
        return;
    GetParent()->SendMessage(UWM_STOP, 0, 0);
    // Capture keeps the moves and the release coming here when a drag leaves the bar.
    SetCapture();
    // Read before the model handles the press, so the side is judged by the thumb as it was shown.
    const bool back = point.x < m_model.getThumb().left;
    m_model.onMouseDown(point.x, point.y);
    // Beside the thumb, a page is one window length, exactly, towards the press.
    applyScroll(m_model.isDragging() ? m_model.getPosition()
                                     : doc.viewStart + (back ? -page() : page()));
    Invalidate(FALSE);
}

void CPaneHScroll::OnMouseMove(UINT, CPoint point) {
    startHoverTracking(this, false);
    m_model.onMouseMove(point.x, point.y);
    if (m_model.isDragging())
        applyScroll(m_model.getPosition());
    Invalidate(FALSE);
}

void CPaneHScroll::OnLButtonUp(UINT, CPoint) {
    ReleaseCapture();
    m_model.onMouseUp();
}

CPaneHScroll::Shown CPaneHScroll::shownNow() const {
    CRect client;
    GetClientRect(&client);
    return {client,
            CRect(m_model.getTrack()),
            CRect(m_model.getThumb()),
            m_model.getPosition(),
            m_model.getPage(),
            session().zoom,
            m_model.isDragging()};
}

// Before the first paint there is no record to compare with, so the bar is invalidated.
void CPaneHScroll::playbackTick() {
    if (!m_painted || !(shownNow() == m_shown))
        Invalidate(FALSE);
}

void CPaneHScroll::OnPaint() {
    CPaintBuffer buffer(this);
    CDC& dc = buffer.dc();
    const CRect& client = buffer.client();
    const int h = client.Height();
    dc.FillSolidRect(&client, RGB(90, 90, 90));
    m_model.paint(&dc);
    const COLORREF grey = RGB(150, 150, 150);
    drawLine(&dc, {leftRect.right, contentRect.top}, {leftRect.right, h - 1}, grey, 1);
    drawLine(&dc, {rightRect.left + 1, contentRect.top}, {rightRect.left + 1, h - 1}, grey, 1);
    drawLine(&dc, {client.left, h - 1}, {client.right, h - 1}, grey, 1);
    const double zoom = session().zoom;
    drawMarginText(dc, leftRect, formatStdString("Zoom %2.2f", zoom), m_font, RGB(200, 200, 200));
    if (zoom > 1.0)
        drawStateLetter(dc, rightRect, "Z", m_font);
    // After the model's paint, which places the thumb.
    m_shown = shownNow();
    m_painted = true;
}
