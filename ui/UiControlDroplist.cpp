/*
 * Paints a combo box in the theme's colours, both the closed box and the rows of its opened list.
 * The mouse and enable handlers keep the hover and enabled flags and invalidate the window, and
 * OnPaint turns those flags into colours. The list rows come through DrawItem instead, which takes
 * its state from the draw request. Call create before using the list, since it also sets the
 * height of the closed box.
 */
#include "ui/UiControlDroplist.h"

#include "ui/ControlInput.h"
#include "ui/Drawing.h"
#include "ui/Theme.h"

// m_arrowSize is computed from m_fontPixels, so m_fontPixels must stay declared before it in the
// class.
CUiControlDroplist::CUiControlDroplist()
    : m_fontPixels(scaledPixels(kUiControlFontSize)),
      m_arrowSize(static_cast<int>(m_fontPixels * 1.5)) {
    mapHandler<WM_PAINT>(&CUiControlDroplist::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CUiControlDroplist::OnEraseBkgnd);
    mapHandler<WM_MOUSEMOVE>(&CUiControlDroplist::OnMouseMove);
    mapHandler<WM_MOUSEHOVER>(&CUiControlDroplist::OnMouseHover);
    mapHandler<WM_MOUSELEAVE>(&CUiControlDroplist::OnMouseLeave);
    mapHandler<WM_ENABLE>(&CUiControlDroplist::OnEnable);
    createUiFont(m_font, m_fontPixels / g_dpiScale, false);
    m_arrow.setHandle(getSvgIcon(getUiFolder() + "/icons/controls/control_droplist_1.svg"));
}

bool CUiControlDroplist::create(DWORD style, const RECT& rect, CWnd* parent, int id) {
    if (!Create(style, rect, parent, static_cast<UINT>(id)))
        return false;
    // Index -1 addresses the closed box, not a list row; MeasureItem gives the rows the same
    // height.
    SetItemHeight(-1, static_cast<UINT>(scaledPixels(24)));
    return true;
}

int CUiControlDroplist::setCurSel(int index) {
    const int result = SetCurSel(index);
    // The closed box is painted here from the current selection, so a change made in code needs
    // its own repaint.
    Invalidate(FALSE);
    return result;
}

void CUiControlDroplist::OnPaint() {
    CPaintDC dc(this);
    std::string text;
    // With no selection the index is -1 and the box is drawn with empty text.
    if (GetCurSel() >= 0)
        GetLBText(GetCurSel(), text);
    CColorPair fill = m_enabled ? kUiButtonGradient : CColorPair(kUiDarkFace);
    CColor border = kUiFrameGrey, textColor = kUiTextColor;
    if (m_enabled && m_hover) {
        lightenColor(fill.first);
        lightenColor(fill.second);
        lightenColor(border);
        textColor = kUiControlAccent;
    } else if (!m_enabled) {
        darkenColor(fill.first);
        darkenColor(fill.second);
        darkenColor(border);
        darkenColor(textColor);
    }
    CRect client(clientRectOf(this));
    drawBox(&dc, client, border, fill, 1, 0, 1.0);
    const int s = m_arrowSize;
    // This offset is both the top of the arrow and its gap from the right edge: height 24 and
    // arrow 18 give 4, so the icon spans 4 to 22 vertically.
    const int a = (client.Height() - s) / 2 + 1;
    m_arrow.draw(&dc, client.right - a - s, a, client.right - a, a + s, false);
    CRect textRect = client;
    textRect.left += scaledPixels(10);
    textRect.right -= scaledPixels(15);
    dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(textColor.toColorRef());
    dc.DrawText(text, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CUiControlDroplist::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = item->pDC;
    CRect rect(item->rcItem);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(&rect, selected ? RGB(110, 110, 110) : RGB(70, 70, 70));
    // An item ID of -1 means there is no row to draw; the background is already filled by then.
    if (static_cast<int>(item->itemID) < 0 || static_cast<int>(item->itemID) >= GetCount())
        return;
    std::string text;
    GetLBText(static_cast<int>(item->itemID), text);
    dc->SelectObject(&m_font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(selected ? RGB(255, 255, 255) : RGB(200, 200, 200));
    rect.left += scaledPixels(10);
    dc->DrawText(text, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CUiControlDroplist::MeasureItem(LPMEASUREITEMSTRUCT item) {
    item->itemHeight = static_cast<UINT>(scaledPixels(24));
}

void CUiControlDroplist::OnMouseMove(UINT flags, CPoint point) {
    // Tracking is requested once per visit; OnMouseLeave clears the flag so that the next entry
    // asks again.
    if (!m_tracking)
        m_tracking = startHoverTracking(this, true) != 0;
    CComboBox::OnMouseMove(flags, point);
}

void CUiControlDroplist::OnMouseHover(UINT flags, CPoint point) {
    m_hover = true;
    Invalidate(FALSE);
    CComboBox::OnMouseHover(flags, point);
}

void CUiControlDroplist::OnMouseLeave() {
    m_tracking = false;
    m_hover = false;
    Invalidate(FALSE);
    CComboBox::OnMouseLeave();
}

void CUiControlDroplist::OnEnable(BOOL enable) {
    m_enabled = enable != FALSE;
    Invalidate(FALSE);
    CComboBox::OnEnable(enable);
}
