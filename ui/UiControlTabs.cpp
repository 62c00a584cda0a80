/*
 * Lays text tabs out from left to right, follows the mouse over them and tells the parent which
 * one was pressed. addTab fixes the rectangles that both hoverAt and OnPaint use. The mouse
 * handlers keep m_hover up to date, and a press turns that hovered tab into the current one before
 * the parent hears of it. OnPaint draws the tabs and then the base line, which is left open at the
 * current tab.
 */
#include "ui/UiControlTabs.h"

#include "ui/ControlInput.h"
#include "ui/Drawing.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"

CUiControlTabs::CUiControlTabs()
    : m_padding(scaledPixels(7)), m_fontPixels(scaledPixels(kUiControlFontSize)) {
    mapHandler<WM_PAINT>(&CUiControlTabs::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CUiControlTabs::OnEraseBkgnd);
    mapHandler<WM_SIZE>(&CUiControlTabs::OnSize);
    mapHandler<WM_MOUSEMOVE>(&CUiControlTabs::OnMouseMove);
    mapHandler<WM_MOUSEHOVER>(&CUiControlTabs::OnMouseHover);
    mapHandler<WM_MOUSELEAVE>(&CUiControlTabs::OnMouseLeave);
    mapHandler<WM_LBUTTONDOWN>(&CUiControlTabs::OnLButtonDown);
    createUiFont(m_font, m_fontPixels / g_dpiScale, false);
}

// Places the tab one padding after the previous one. With a padding of 7 and texts 40 and 30 wide,
// the tabs span 7 to 61 and 68 to 112. Top and bottom come from the client area at the time of the
// call, so the window needs its size first.
void CUiControlTabs::addTab(const std::string& text) {
    const int width = measureText(text, m_font).cx + 2 * m_padding;
    const int left = (m_tabs.empty() ? 0 : m_tabs.back().rect.right) + m_padding;
    const CRect client(clientRectOf(this));
    m_tabs.push_back({text, CRect(left, client.top, left + width, client.bottom)});
}

void CUiControlTabs::setCurrentTab(int index) {
    m_current = index;
    Invalidate(FALSE);
}

BOOL CUiControlTabs::PreTranslateMessage(MSG* msg) {
    takeDoubleClickAsPress(this, msg);
    return CWnd::PreTranslateMessage(msg);
}

// Repaints just when the hovered index changes, so moving within one tab costs nothing. A point
// outside the tabs gives -1.
void CUiControlTabs::hoverAt(CPoint point) {
    int hover = -1;
    for (int i = 0; i < static_cast<int>(m_tabs.size()); ++i)
        if (m_tabs[i].rect.PtInRect(point))
            hover = i;
    if (hover != m_hover) {
        m_hover = hover;
        Invalidate(FALSE);
    }
}

void CUiControlTabs::OnMouseMove(UINT, CPoint point) {
    if (!m_tracking)
        m_tracking = startHoverTracking(this, true);
    hoverAt(point);
}

void CUiControlTabs::OnMouseHover(UINT, CPoint point) {
    hoverAt(point);
}

void CUiControlTabs::OnMouseLeave() {
    m_tracking = 0;
    m_hover = -1;
    Invalidate(FALSE);
}

void CUiControlTabs::OnLButtonDown(UINT, CPoint) {
    // The press acts on the tab that hoverAt found last, not on the click's own point; between
    // tabs nothing happens.
    if (m_hover < 0)
        return;
    // Set before the message goes out, so a parent that calls getCurrentTab in its handler gets
    // the new index.
    m_current = m_hover;
    if (CWnd* parent = GetParent())
        parent->SendMessage(UWM_TAB_SELECTED, static_cast<WPARAM>(m_current), 0);
    // The parent's handler may have destroyed this window.
    if (IsWindow(m_hWnd))
        Invalidate(FALSE);
}

void CUiControlTabs::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    Invalidate(FALSE);
}

void CUiControlTabs::OnPaint() {
    CPaintDC dc(this);
    const CRect client(clientRectOf(this));
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&m_font);
    const int lowered = scaledPixels(2);
    const CColor currentFill = m_flat ? kUiDialogGradient.second : kUiDialogGradient.first;
    for (int i = 0; i < static_cast<int>(m_tabs.size()); ++i) {
        const bool hovered = i == m_hover;
        CColorPair fill = hovered ? CColorPair(CColor(94, 55, 0), CColor(200, 120, 0))
                                  : CColorPair(CColor(65, 40, 0), CColor(153, 90, 0));
        if (m_flat)
            std::swap(fill.first, fill.second);
        CColor border = kUiFrameGrey, text = kUiTextColor;
        CRect rect = m_tabs[i].rect;
        if (i == m_current) {
            fill = CColorPair(currentFill);
            border = kUiAccentColor;
            text = CColor(255);
        } else {
            if (hovered) {
                lightenColor(border);
                lightenColor(text);
            }
            // A tab that is not current loses a little height on the side away from the base line,
            // so the current one stands out.
            if (m_flat)
                rect.bottom -= lowered;
            else
                rect.top += lowered;
        }
        drawBox(&dc, rect, border, fill, 1, 0, 1.0);
        dc.SetTextColor(text.toColorRef());
        dc.DrawText(m_tabs[i].text, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    const int y = m_flat ? client.top : client.bottom - 1;
    drawLine(&dc, {client.left, y}, {client.right, y}, kUiAccentColor.toColorRef(), 1);
    if (m_current >= 0 && m_current < static_cast<int>(m_tabs.size())) {
        const CRect& tab = m_tabs[m_current].rect;
        // Paints over the base line in the current tab's fill, one pixel in from either side: a
        // tab from 7 to 61 clears 8 to 60.
        drawLine(&dc, {tab.left + 1, y}, {tab.right - 1, y}, currentFill.toColorRef(), 1);
    }
}
