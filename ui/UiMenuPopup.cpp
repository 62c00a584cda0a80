#include "ui/UiMenuPopup.h"

#include "ui/Theme.h"

CUiMenuPopup::CUiMenuPopup() : m_fontPixels(static_cast<int>((kUiFontSize + 2) * g_dpiScale)) {}

CUiMenuPopup::~CUiMenuPopup() = default;

void CUiMenuPopup::create() {
    CreatePopupMenu();
    createUiFont(m_font, m_fontPixels / g_dpiScale, false);
    m_background.CreateSolidBrush(kUiMenuBackground.toColorRef());
    MENUINFO info;
    info.fMask = MIM_BACKGROUND | MIM_APPLYTOSUBMENUS;
    info.hbrBack = m_background;
    SetMenuInfo(&info);
    m_check.setHandle(getSvgIcon(getUiFolder() + "/icons/controls/control_checkbox_on.svg"));
}

void CUiMenuPopup::appendItem(int id, const std::string& text, const std::string& iconPath) {
    auto item = std::make_unique<Item>();
    item->text = text;
    item->iconPath = iconPath;
    if (!iconPath.empty())
        item->icon.setHandle(getSvgIcon(iconPath));
    m_iconSize = static_cast<int>(kUiMenuItemHeight * g_dpiScale);
    AppendMenu(MF_OWNERDRAW, static_cast<UINT_PTR>(id), reinterpret_cast<const char*>(item.get()));
    m_items.push_back(std::move(item));
}

void CUiMenuPopup::appendSeparator() {
    AppendMenu(MF_OWNERDRAW | MF_SEPARATOR, kSeparatorId, nullptr);
}

void CUiMenuPopup::splitItemText(const std::string& text, std::string& label,
                                 std::string& shortcut) {
    const auto tab = text.find('\t');
    if (tab == std::string::npos) {
        label = text;
        shortcut.clear();
        return;
    }
    label = text.substr(0, tab);
    shortcut = "[ " + text.substr(tab + 1) + " ]";
}

void CUiMenuPopup::MeasureItem(LPMEASUREITEMSTRUCT measure) {
    const double base = (4 * kUiPadding + kUiMenuItemHeight) * g_dpiScale;
    const auto* item = reinterpret_cast<const Item*>(measure->itemData);
    if (measure->itemID == kSeparatorId || !item) {
        measure->itemWidth = static_cast<UINT>(base);
        measure->itemHeight = static_cast<UINT>(kUiMenuSeparatorHeight * g_dpiScale);
        return;
    }
    std::string label, shortcut;
    splitItemText(item->text, label, shortcut);
    double width = measureText(label, m_font).cx + base;
    if (!shortcut.empty())
        width += measureText(shortcut, m_font).cx + 2.0 * m_fontPixels;
    measure->itemWidth = static_cast<UINT>(width);
    measure->itemHeight = static_cast<UINT>((1.25 * kUiPadding + kUiMenuItemHeight) * g_dpiScale);
}

void CUiMenuPopup::DrawItem(LPDRAWITEMSTRUCT draw) {
    auto* item = reinterpret_cast<Item*>(draw->itemData);
    if (draw->itemID == kSeparatorId || !item)
        return;
    CDC* dc = draw->pDC;
    const int saved = dc->SaveDC();
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    const CColor face = selected ? kUiMenuItemHover : kUiMenuItemFace;
    const CColor text = selected ? kUiMenuTextHover : kUiMenuText;
    dc->SetBkColor(face.toColorRef());
    dc->SetBkMode(TRANSPARENT);
    const CRect rect(draw->rcItem);
    dc->FillSolidRect(&rect, face.toColorRef());

    const int s = m_iconSize;
    const int x = static_cast<int>(kUiPadding * g_dpiScale + rect.left);
    const int y = (rect.bottom - s - rect.top) / 2 + rect.top;
    if (!item->iconPath.empty())
        item->icon.draw(dc, x, y, x + s, y + s, false);
    else if (draw->itemState & ODS_CHECKED)
        m_check.draw(dc, x, y, x + s, y + s, false);

    std::string label, shortcut;
    splitItemText(item->text, label, shortcut);
    dc->SelectObject(&m_font);
    dc->SetTextColor(text.toColorRef());
    CRect labelRect(static_cast<int>((3 * kUiPadding + kUiMenuItemHeight) * g_dpiScale + rect.left),
                    rect.top, rect.right, rect.bottom);
    dc->DrawText(label, &labelRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!shortcut.empty()) {
        CRect shortcutRect(
            static_cast<int>(rect.right - rect.Width() / 3 - 2 * kUiPadding * g_dpiScale), rect.top,
            static_cast<int>(rect.right - 1.5 * kUiPadding * g_dpiScale), rect.bottom);
        dc->DrawText(shortcut, &shortcutRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    dc->RestoreDC(saved);
}
