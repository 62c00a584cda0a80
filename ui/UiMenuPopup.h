#pragma once

#include "platform/window/Dc.h"
#include "platform/window/Menu.h"
#include "ui/UiSvgIcon.h"

#include <memory>
#include <string>
#include <vector>

// The program's owner-drawn popup menu: theme colours, an optional icon per item, check marks
// drawn as an icon and shortcuts shown right-aligned as "[ ... ]".
class CUiMenuPopup : public CMenu {
public:
    static constexpr UINT kSeparatorId = static_cast<UINT>(-1);

    struct Item {
        std::string text;
        std::string iconPath;
        CUiSvgIcon icon;
    };

    CUiMenuPopup();
    ~CUiMenuPopup() override;
    void create();
    void appendItem(int id, const std::string& text, const std::string& iconPath);
    void appendSeparator();

    // The label and the bracketed shortcut of an item text "label\tshortcut".
    static void splitItemText(const std::string& text, std::string& label, std::string& shortcut);
    int getFontPixels() const { return m_fontPixels; }

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;

private:
    int m_fontPixels;
    CFont m_font;
    CBrush m_background;
    CUiSvgIcon m_check;
    int m_iconSize = 0;
    std::vector<std::unique_ptr<Item>> m_items;
};
