#include "ui/UiControlButtonText.h"

#include "ui/ControlInput.h"
#include "ui/Drawing.h"
#include "ui/Theme.h"

CUiControlButtonText::CUiControlButtonText() {
    mapHandler<WM_PAINT>(&CUiControlButtonText::OnPaint);
    mapHandler<WM_SETFOCUS>(&CUiControlButtonText::OnSetFocus);
    mapHandler<WM_KILLFOCUS>(&CUiControlButtonText::OnKillFocus);
    createUiFont(m_font, kUiControlFontSize, false);
}

void CUiControlButtonText::setText(const std::string& text) {
    SetWindowText(text);
    Invalidate(FALSE);
}

void CUiControlButtonText::OnPaint() {
    CPaintDC dc(this);
    CColorPair fill = m_enabled ? kUiButtonGradient : CColorPair(kUiDarkFace);
    CColor border = kUiFrameGrey;
    CColor text = kUiTextColor;
    if (m_enabled && m_hover && !m_pressed) {
        lightenColor(fill.first);
        lightenColor(fill.second);
        lightenColor(border);
        text = kUiControlAccent;
    } else if (!m_enabled) {
        darkenColor(fill.first);
        darkenColor(fill.second);
        darkenColor(border);
        darkenColor(text);
    }
    CRect client(clientRectOf(this));
    drawBox(&dc, client, border, fill, 1, 0, 1.0);
    dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(text.toColorRef());
    dc.DrawText(GetWindowTextString(), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Keys press the focused button, so it shows the framework's focus mark.
    if (GetFocus() == this) {
        CRect mark = client;
        mark.DeflateRect(scaledPixels(3), scaledPixels(3));
        dc.DrawFocusRect(&mark);
    }
}

void CUiControlButtonText::OnSetFocus(CWnd* oldWnd) {
    Invalidate(FALSE);
    CUiHoverButton::OnSetFocus(oldWnd);
}

void CUiControlButtonText::OnKillFocus(CWnd* newWnd) {
    Invalidate(FALSE);
    CUiHoverButton::OnKillFocus(newWnd);
}
