/*
 * Turns the session's state into one line of time text and paints it centred in the pane.
 * readoutTexts is the only source of the texts: the paint keeps what it drew in m_shownMain and
 * m_shownFraction, and playbackTick compares fresh texts with those to decide on a repaint.
 */
#include "shell/panes/PaneStatus.h"

#include "core/base/TimeTexts.h"
#include "core/engine/AudioMixer.h"
#include "core/model/OrvenDoc.h"
#include "ui/Drawing.h"
#include "ui/PaintBuffer.h"
#include "ui/Theme.h"

CPaneStatus::CPaneStatus() {
    mapHandler<WM_CREATE>(&CPaneStatus::OnCreate);
    mapHandler<WM_SIZE>(&CPaneStatus::OnSize);
    mapHandler<WM_PAINT>(&CPaneStatus::OnPaint);
}

int CPaneStatus::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CAppPane::OnCreate(lpCreateStruct) == -1)
        return -1;
    createUiFont(m_largeFont, 32, false);
    createUiFont(m_smallFont, 19.2, false);
    return 0;
}

void CPaneStatus::OnSize(UINT, int, int) {
    Invalidate(FALSE);
}

void CPaneStatus::readoutTexts(std::string& main, std::string& fraction) const {
    main.clear();
    fraction.clear();
    const COrvenDoc& doc = session();
    // A hover position of exactly -1.0 means that the mouse is over no time. Playing takes
    // precedence over hovering.
    const bool hovering = !doc.isPlaying && doc.hoverPosition != -1.0;
    if (!doc.isPlaying && !hovering)
        return;
    // The hover position is a fraction of the visible window, so it goes through the view range
    // first. With a length of 600, a view from 0.25 to 0.75 and a hover of 0.5, t is 600 * (0.25 +
    // 0.5 * 0.5) = 300, shown as 00:05:00 and .000.
    const double t =
        doc.isPlaying
            ? mixer().getPlaybackPosition()
            : doc.length * (doc.viewStart + doc.hoverPosition * (doc.viewEnd - doc.viewStart));
    const CTimeParts parts = splitSeconds(t);
    main = formatStdString("%2.2d:%2.2d:%2.2d", parts.hours, parts.minutes, parts.seconds);
    if (hovering)
        fraction = formatStdString(".%3.3d", parts.milliseconds);
}

void CPaneStatus::playbackTick() {
    std::string main, fraction;
    readoutTexts(main, fraction);
    if (main != m_shownMain || fraction != m_shownFraction)
        Invalidate(FALSE);
}

void CPaneStatus::OnPaint() {
    CPaintBuffer buffer(this);
    CDC& dc = buffer.dc();
    const CRect& client = buffer.client();
    m_face.paint(dc, client.Size(),
                 [&client](CDC& face) { drawBarBackground(&face, client, false); });
    // References, so the call below also records an empty readout, and the next tick compares with
    // that.
    std::string& main = m_shownMain;
    std::string& fraction = m_shownFraction;
    readoutTexts(main, fraction);
    if (main.empty())
        return;
    dc.SetBkMode(TRANSPARENT);
    TEXTMETRIC large, small;
    dc.SelectObject(&m_smallFont);
    const CSize fractionSize = fraction.empty() ? CSize(0, 0) : dc.GetTextExtent(fraction);
    dc.GetTextMetrics(&small);
    dc.SelectObject(&m_largeFont);
    const CSize mainSize = dc.GetTextExtent(main);
    dc.GetTextMetrics(&large);

    const int x = client.left + (client.Width() - mainSize.cx - fractionSize.cx) / 2;
    const int y = client.top + (client.Height() - mainSize.cy) / 2;
    dc.SetTextColor(RGB(255, 150, 0));
    CRect mainRect(x, y, x + mainSize.cx, y + mainSize.cy);
    dc.DrawText(main, &mainRect, DT_SINGLELINE | DT_BOTTOM | DT_NOCLIP);
    if (fraction.empty())
        return;
    // Both texts share a baseline.
    const int down = small.tmDescent - large.tmDescent;
    // Bottom-aligned text stands its own descent above the rectangle's bottom. With descents of 8
    // (large) and 5 (small), down is -3 and the small text moves up 3 pixels.
    CRect fractionRect(mainRect.right, y + down, mainRect.right + fractionSize.cx,
                       mainRect.bottom + down);
    dc.SelectObject(&m_smallFont);
    dc.SetTextColor(RGB(213, 142, 41));
    dc.DrawText(fraction, &fractionRect, DT_SINGLELINE | DT_BOTTOM | DT_NOCLIP);
}
