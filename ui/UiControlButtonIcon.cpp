#include "ui/UiControlButtonIcon.h"

#include "ui/ControlInput.h"
#include "ui/Drawing.h"
#include "ui/Theme.h"

bool CUiControlButtonIcon::create(const std::string& iconPath, const std::string& label,
                                  const RECT& rect, int iconSize, CWnd* parent, int id,
                                  const CColorPair& background) {
    m_iconPath = iconPath;
    m_label = label;
    m_iconSize = iconSize;
    m_background = background;
    m_icon.setHandle(getSvgIcon(iconPath));
    const bool created = Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, parent,
                                static_cast<UINT>(id)) != FALSE;
    createUiFont(m_labelFont, kUiFontSize - 1, false);
    return created;
}

void CUiControlButtonIcon::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = item->pDC;
    const CRect rect(item->rcItem);
    const int w = rect.Width(), h = rect.Height();
    const double side = m_iconSize * g_dpiScale;
    const int x = static_cast<int>((w - side) / 2);
    const int top = m_label.empty()
                        ? static_cast<int>(h / 2 - side / 2)
                        : static_cast<int>((h - (m_iconSize + kUiFontSize) * g_dpiScale) / 2) - 1;

    drawBox(dc, rect, CColor(0), m_background, 0, 0, 1.0);
    CColor labelColor = kUiIconButtonText;
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    if (!m_enabled) {
        labelColor = kUiIconButtonTextDisabled;
    } else if (m_hover && !pressed) {
        drawBox(dc, rect, CColor(0), CColorPair(kUiIconButtonHover), 0, 0, kUiIconButtonHoverAlpha);
        labelColor = kUiIconButtonTextHover;
    }
    m_icon.draw(dc, static_cast<double>(x), static_cast<double>(top), x + side, top + side,
                !m_enabled);
    if (!m_label.empty()) {
        dc->SelectObject(&m_labelFont);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(labelColor.toColorRef());
        CRect labelRect(0, static_cast<int>(top + side) - 2, w, h - 2);
        dc->DrawText(m_label, &labelRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}
