#pragma once

#include "core/base/Colors.h"
#include "platform/window/Button.h"
#include "platform/window/Dc.h"
#include "ui/SvgIcon.h"

#include <string>

// An SVG icon with an optional label under it, for toolbars and the transport bar.
class CUiControlButtonIcon : public CButton {
public:
    bool create(const std::string& iconPath, const std::string& label, const RECT& rect,
                int iconSize, CWnd* parent, int id, const CColorPair& background);
    bool isHovered() const { return m_hover; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnEnable(BOOL enable) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    bool m_enabled = true;
    bool m_hover = false;
    int m_tracking = 0;
    std::string m_iconPath;
    std::string m_label;
    int m_iconSize = 0;
    CColorPair m_background;
    CFont m_labelFont;
    CUiSvgIcon m_icon;
};
