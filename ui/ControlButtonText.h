#pragma once

#include "platform/window/Button.h"
#include "platform/window/Dc.h"

#include <string>

// A rectangular text button of the theme: dialog and message-box buttons.
class CUiControlButtonText : public CButton {
public:
    CUiControlButtonText();
    void setText(const std::string& text);
    bool isHovered() const { return m_hover; }
    bool isPressed() const { return m_pressed; }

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
    bool m_enabled = true;
    bool m_hover = false;
    bool m_pressed = false;
    int m_tracking = 0;
    CFont m_font;
};
