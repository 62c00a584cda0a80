#pragma once

#include "core/base/Colors.h"
#include "platform/window/Dc.h"
#include "ui/UiHoverButton.h"
#include "ui/UiSvgIcon.h"

#include <string>

// An SVG icon with an optional label under it, for toolbars and the transport bar.
class CUiControlButtonIcon : public CUiHoverButton {
public:
    CUiControlButtonIcon() : CUiHoverButton(true) {}
    bool create(const std::string& iconPath, const std::string& label, const RECT& rect,
                int iconSize, CWnd* parent, int id, const CColorPair& background);

protected:
    void DrawItem(LPDRAWITEMSTRUCT item) override;

private:
    std::string m_iconPath;
    std::string m_label;
    int m_iconSize = 0;
    CColorPair m_background;
    CFont m_labelFont;
    CUiSvgIcon m_icon;
};
