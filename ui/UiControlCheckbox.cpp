#include "ui/UiControlCheckbox.h"

#include "ui/ControlInput.h"
#include "ui/Drawing.h"
#include "ui/Theme.h"

CUiControlCheckbox::CUiControlCheckbox()
    : m_fontPixels(scaledPixels(kUiControlFontSize)),
      m_iconSize(static_cast<int>(m_fontPixels * 1.4)) {
    mapHandler<WM_PAINT>(&CUiControlCheckbox::OnPaint);
    createUiFont(m_font, m_fontPixels / g_dpiScale, false);
    m_checked.setHandle(getSvgIcon(getUiFolder() + "/icons/controls/control_checkbox_on.svg"));
    m_unchecked.setHandle(getSvgIcon(getUiFolder() + "/icons/controls/control_checkbox_off.svg"));
}

void CUiControlCheckbox::OnPaint() {
    CPaintDC dc(this);
    CRect client(clientRectOf(this));
    drawBox(&dc, client, CColor(0), getParentGradientColors(this), 0, 0, 1.0);
    CColor text = kUiTextColor;
    if (m_enabled && m_hover && !m_pressed)
        text = kUiControlAccent;
    else if (!m_enabled)
        darkenColor(text);
    CUiSvgIcon& icon = SendMessage(BM_GETCHECK) == BST_CHECKED ? m_checked : m_unchecked;
    const int top = (client.Height() - m_iconSize) / 2;
    icon.draw(&dc, 0, top, m_iconSize, top + m_iconSize, !m_enabled);
    CRect label = client;
    label.left += static_cast<int>(1.33 * m_iconSize);
    dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(text.toColorRef());
    dc.DrawText(GetWindowTextString(), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}
