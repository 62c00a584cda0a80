#pragma once

#include "platform/window/Button.h"

// A button of the theme that follows the mouse: hovered once the mouse rests on it (at once
// for a button made with hoverAtOnce), pressed while the left button is down on it, and a
// double click counts as a second press. The painting reads m_hover, m_pressed and m_enabled.
class CUiHoverButton : public CButton {
public:
    bool isHovered() const { return m_hover; }
    bool isPressed() const { return m_pressed; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    explicit CUiHoverButton(bool hoverAtOnce = false);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseHover(UINT flags, CPoint point);
    void OnMouseLeave();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnEnable(BOOL enable);

    bool m_enabled = true;
    bool m_hover = false;
    bool m_pressed = false;

private:
    bool m_hoverAtOnce;
    int m_tracking = 0;
};
