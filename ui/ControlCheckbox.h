#pragma once

#include "platform/window/Button.h"
#include "platform/window/Dc.h"
#include "ui/SvgIcon.h"

// A check box drawn with two SVG icons; the check state is the button's own.
class CUiControlCheckbox : public CButton {
public:
    CUiControlCheckbox();
    int getIconSize() const { return m_iconSize; }
    int getFontPixels() const { return m_fontPixels; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnEnable(BOOL enable) override;

private:
    int m_fontPixels;
    CFont m_font;
    int m_iconSize;
    CUiSvgIcon m_checked;
    CUiSvgIcon m_unchecked;
    bool m_enabled = true;
    bool m_hover = false;
    bool m_pressed = false;
    int m_tracking = 0;
};
