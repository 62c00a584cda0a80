/*
 * Draws the visible part of the session as a ruler and sets the play cursor from the mouse. A
 * mouse x becomes a session fraction, is stored in the document and is then announced to the
 * parent. Painting has two layers: a cached bitmap with ticks, labels and marker text, and over it
 * the cursor, pause and hover marks. RulerKey decides whether the bitmap is redrawn, Shown whether
 * a playback tick repaints at all, so a new input to the drawing must join the matching struct or
 * the picture goes stale.
 */
#include "shell/panes/PaneTimeline.h"

#include "core/base/TimeTexts.h"
#include "core/model/OrvenDoc.h"
#include "platform/window/Cursor.h"
#include "shell/panes/PaneCursors.h"
#include "shell/panes/PaneTexts.h"
#include "ui/ControlInput.h"
#include "ui/Drawing.h"
#include "ui/PaintBuffer.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"
#include "ui/UiSvgIcon.h"

#include <algorithm>
#include <cmath>

namespace {

// Steps across the strip. Every fifth tick has a label, which gives 11 labels, so the number must
// stay divisible by 5.
constexpr int kTicks = 50;
const COLORREF kTickGrey = RGB(200, 200, 200);

} // namespace

CPaneTimeline::CPaneTimeline() {
    mapHandler<WM_CREATE>(&CPaneTimeline::OnCreate);
    mapHandler<WM_SIZE>(&CPaneTimeline::OnSize);
    mapHandler<WM_PAINT>(&CPaneTimeline::OnPaint);
    mapHandler<WM_LBUTTONDOWN>(&CPaneTimeline::OnLButtonDown);
    mapHandler<WM_LBUTTONUP>(&CPaneTimeline::OnLButtonUp);
    mapHandler<WM_MOUSEMOVE>(&CPaneTimeline::OnMouseMove);
    mapHandler<WM_MOUSELEAVE>(&CPaneTimeline::OnMouseLeave);
    mapHandler<WM_SETCURSOR>(&CPaneTimeline::OnSetCursor);
}

int CPaneTimeline::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CAppPane::OnCreate(lpCreateStruct) == -1)
        return -1;
    createUiFont(m_tickFont, kUiFontSize - 1, false);
    createUiFont(m_cursorFont, kUiFontSize - 1, false);
    m_arrow = LoadCursor(nullptr, IDC_ARROW);
    m_hand = loadProgramCursor(IDC_POINTING_HAND);
    m_cursor = m_arrow;
    return 0;
}

void CPaneTimeline::OnSize(UINT, int, int) {
    updateLayout();
}

void CPaneTimeline::setCursor(double fraction) {
    session().cursorPosition = fraction;
    Invalidate(FALSE);
}

double CPaneTimeline::fractionAt(int x) const {
    const COrvenDoc& doc = session();
    // One less than the width, so that the last pixel column gives exactly 1. For a strip from 100
    // to 601 the span is 500; x = 350 is 0.5 of the window, and a view from 0.2 to 0.6 turns that
    // into 0.4.
    const int span = contentRect.right - contentRect.left - 1;
    // A strip of one pixel or less would divide by zero; it yields the start of the view instead.
    const double visible =
        span > 0 ? std::clamp(static_cast<double>(x - contentRect.left) / span, 0.0, 1.0) : 0.0;
    return std::clamp(doc.viewStart + visible * (doc.viewEnd - doc.viewStart), 0.0, 1.0);
}

// From the mouse's own x, never the stored hover: that is -1 after a leave and a little
// above 1 on the strip's last column.
void CPaneTimeline::moveCursorTo(int x) {
    // Stored before the message goes out, because the message itself carries no position.
    session().cursorPosition = fractionAt(x);
    GetParent()->SendMessage(UWM_SEEK_VIDEO, 0, 0);
}

void CPaneTimeline::OnLButtonDown(UINT, CPoint point) {
    SetCapture();
    // Set for a press in the margins too, so a drag that starts there begins to move the cursor
    // once it enters the strip.
    m_mouseDown = true;
    if (inStrip(point.x))
        moveCursorTo(point.x);
    Invalidate(FALSE);
}

void CPaneTimeline::OnMouseMove(UINT, CPoint point) {
    startHoverTracking(this, false);
    updateHover();
    // During a drag the hand stays even outside the strip; otherwise the position alone decides.
    m_cursor = !m_mouseDown && !inStrip(point.x) ? m_arrow : m_hand;
    SetCursor(m_cursor);
    if (m_mouseDown && inStrip(point.x))
        moveCursorTo(point.x);
}

void CPaneTimeline::OnLButtonUp(UINT, CPoint) {
    ReleaseCapture();
    m_cursor = m_arrow;
    SetCursor(m_cursor);
    m_mouseDown = false;
    // While playing, the parent is told once at the release and not for each move of the drag.
    if (session().isPlaying)
        GetParent()->SendMessage(UWM_REPLAY, 0, 0);
}

void CPaneTimeline::OnMouseLeave() {
    // drawHoverLine compares with exactly this value, so no other negative number can stand for
    // "no hover".
    session().hoverPosition = -1.0;
    notifyParent();
    Invalidate(FALSE);
}

BOOL CPaneTimeline::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursor(m_cursor);
    return TRUE;
}

std::string CPaneTimeline::tickLabel(double seconds) {
    const CTimeParts parts = splitSeconds(seconds);
    // What remains after the whole seconds is cut, not rounded, to hundredths: 3725.5 leaves 0.5
    // and reads 01:02:05.50.
    const double rest = seconds - parts.hours * 3600.0 - parts.minutes * 60.0 - parts.seconds;
    return formatClockHundredths(parts.hours, parts.minutes, parts.seconds,
                                 static_cast<int>(rest * 100));
}

// Rounded to hundredths before splitting, so 5.996 s reads 00:00:06.00 and never .100.
std::string CPaneTimeline::markerLabel(double seconds) {
    // The added 5 absorbs a millisecond lost to binary fractions: 989 and 990 both give 99, and
    // since the time is already in whole hundredths the result can't reach 100.
    const CTimeParts parts = splitSeconds(std::round(seconds * 100.0) / 100.0);
    return "Marker " + formatClockHundredths(parts.hours, parts.minutes, parts.seconds,
                                             (parts.milliseconds + 5) / 10);
}

std::vector<std::string> CPaneTimeline::tickLabels() const {
    const COrvenDoc& doc = session();
    std::vector<std::string> labels;
    for (int l = 0; l <= kTicks; l += 5) {
        // The start of the view plus the tick's share of the visible time. With a length of 600
        // and a view from 0.5 to 1, tick 10 is 300 + 0.2 * 300 = 360, labelled 00:06:00.00.
        const double t = doc.length * doc.viewStart + static_cast<double>(l) / kTicks * doc.length *
                                                          (doc.viewEnd - doc.viewStart);
        labels.push_back(tickLabel(t));
    }
    return labels;
}

CPaneTimeline::RulerKey CPaneTimeline::rulerKey(const CRect& client) const {
    const COrvenDoc& doc = session();
    // The values must follow the order of RulerKey's fields. scaledPixels(100) stands for the
    // display scale, and the marker's text is used in place of the cursor position, so a move too
    // small to change the text keeps the bitmap.
    return {client.Width(),    client.Height(),
            contentRect.left,  contentRect.right,
            scaledPixels(100), doc.length,
            doc.viewStart,     doc.viewEnd,
            doc.isPlaying,     markerLabel(doc.length * doc.cursorPosition)};
}

CPaneTimeline::Shown CPaneTimeline::shownNow() const {
    const COrvenDoc& doc = session();
    CRect client;
    GetClientRect(&client);
    return {rulerKey(client),  contentRect,       doc.cursorPosition,
            doc.hoverPosition, doc.pausePosition, doc.isPaused};
}

void CPaneTimeline::playbackTick() {
    // Before the first paint m_shown holds only defaults, so a comparison with it would mean
    // nothing.
    if (!m_painted || !(shownNow() == m_shown))
        Invalidate(FALSE);
}

void CPaneTimeline::OnPaint() {
    CPaintBuffer buffer(this);
    CDC& dc = buffer.dc();
    // Taken at the start of the paint, so that later ticks compare with the state this picture was
    // drawn from.
    m_shown = shownNow();
    m_painted = true;
    paintRuler(dc, buffer.client());
    drawCursorMarker(dc);
    drawPauseLine(dc);
    drawHoverLine(dc);
}

void CPaneTimeline::paintRuler(CDC& dc, const CRect& client) {
    const RulerKey key = rulerKey(client);
    if (!m_rulerValid || !(key == m_rulerKey)) {
        // A change of contents alone redraws into the existing bitmap; only a new size, or a
        // missing device context, allocates again.
        if (!m_rulerDc.isValid() || m_rulerBitmap.size() != CSize(key.width, key.height)) {
            m_rulerDc.CreateCompatibleDC(&dc);
            // Made compatible with the window's context: a fresh memory context holds a monochrome
            // bitmap, and one compatible with it would lose the colours.
            m_rulerBitmap.CreateCompatibleBitmap(&dc, key.width, key.height);
            m_rulerDc.SelectObject(&m_rulerBitmap);
        }
        if (!m_rulerDc.isValid())
            return;
        // Saved after the bitmap was selected, so the restore drops the fonts and colours set
        // below but keeps the bitmap in place for the copy.
        m_rulerDc.SaveDC();
        drawBarBackground(&m_rulerDc, client, false);
        m_rulerDc.FillSolidRect(&leftRect, RGB(90, 90, 90));
        m_rulerDc.FillSolidRect(&rightRect, RGB(90, 90, 90));
        drawTicks(m_rulerDc);
        drawMarginText(m_rulerDc, leftRect, key.marker, m_cursorFont, kTickGrey);
        m_rulerDc.RestoreDC(-1);
        m_rulerKey = key;
        m_rulerValid = true;
    }
    dc.BitBlt(0, 0, key.width, key.height, &m_rulerDc, 0, 0, SRCCOPY);
}

void CPaneTimeline::drawTicks(CDC& dc) {
    CRect client;
    GetClientRect(&client);
    const int h = client.Height();
    const int left = contentRect.left;
    const int right = contentRect.right;
    drawLine(&dc, {0, 0}, {client.Width(), 0}, RGB(180, 180, 180), 1);
    drawLine(&dc, {client.left, h - 1}, {client.right + 1, h - 1}, RGB(180, 180, 180), 1);
    drawLine(&dc, {leftRect.right, contentRect.top}, {leftRect.right, h - 1}, RGB(150, 150, 150),
             1);
    drawLine(&dc, {rightRect.left + 1, contentRect.top}, {rightRect.left + 1, h - 1},
             RGB(150, 150, 150), 1);

    dc.SelectObject(&m_tickFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kTickGrey);
    const std::vector<std::string> labels = tickLabels();
    const int labelTop = scaledPixels(3);
    const int edgeLabelTop = labelTop + scaledPixels(10);
    for (int l = 0; l <= kTicks; ++l) {
        // Each position is computed from the left edge, so rounding doesn't add up. For a strip
        // from 100 to 603, tick 25 is at 100 + 251 + 1 = 352.
        const int x = left + static_cast<int>(l * static_cast<double>(right - left) / kTicks) + 1;
        const int length = l % 5 == 0 ? scaledPixels(4) : scaledPixels(2);
        drawLine(&dc, {x, 1}, {x, length + 1}, kTickGrey, 1);
        if (l % 5 != 0)
            continue;
        // tickLabels steps by 5 as well, so tick 50 reads the last entry, index 10.
        const std::string& label = labels[l / 5];
        const int width = dc.GetTextExtent(label).cx;
        // Centred on their ticks, the two end labels would reach into the margins, so they are set
        // inward and on a lower row.
        if (l == 0)
            dc.TextOut(left + scaledPixels(6), edgeLabelTop, label);
        else if (l == kTicks)
            dc.TextOut(right - scaledPixels(6) - width, edgeLabelTop, label);
        else
            dc.TextOut(x - width / 2, labelTop, label);
    }
    // Short dashes beside the end labels link them to the strip's edges, since they don't stand
    // under their ticks.
    const int y = edgeLabelTop + scaledPixels(6);
    drawLine(&dc, {left, y}, {left + scaledPixels(4), y}, kTickGrey, 1);
    drawLine(&dc, {right - scaledPixels(4), y}, {right, y}, kTickGrey, 1);
    if (session().isPlaying)
        drawStateLetter(dc, rightRect, "P", m_tickFont);
}

void CPaneTimeline::drawCursorMarker(CDC& dc) {
    const COrvenDoc& doc = session();
    // Always odd, so the marker has a middle column: 12 scaled pixels give 13, with 6 on either
    // side of x.
    const int w = 1 + 2 * (scaledPixels(12) / 2);
    const int c = scaledPixels(7);
    const int left = contentRect.left;
    const int x =
        left + static_cast<int>(sessionToVisible(doc.cursorPosition) * (contentRect.right - left));
    drawPlayheadMarker(&dc, x - w / 2, c / 2, x + w / 2 + 1, c / 2 + (contentRect.Height() - c));
}

void CPaneTimeline::drawPauseLine(CDC& dc) {
    const COrvenDoc& doc = session();
    if (!doc.isPaused)
        return;
    const int left = contentRect.left;
    const int x = left + static_cast<int>((contentRect.right - left - 1) *
                                          sessionToVisible(doc.pausePosition));
    CPen pen(PS_DOT, 1, RGB(255, 150, 0));
    CPen* old = dc.SelectObject(&pen);
    // Windows draws dotted pens only at width 1, so two neighbouring lines make the thicker mark.
    for (int column : {x, x + 1}) {
        dc.MoveTo(column, 0);
        dc.LineTo(column, contentRect.Height());
    }
    // GDI can't delete a pen that is still selected, so the old one goes back before this one is
    // destroyed.
    dc.SelectObject(old);
}

void CPaneTimeline::drawHoverLine(CDC& dc) {
    const COrvenDoc& doc = session();
    if (doc.hoverPosition == -1.0)
        return;
    const int left = contentRect.left;
    // The hover position is already a fraction of the visible window, so unlike the pause position
    // it needs no conversion.
    const int x = left + static_cast<int>((contentRect.right - left) * doc.hoverPosition);
    drawLine(&dc, {x, 0}, {x, contentRect.bottom}, kTickGrey, 1);
}
