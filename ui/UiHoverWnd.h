#pragma once

#include "core/base/Colors.h"
#include "platform/window/Wnd.h"

// A control window that repaints when the mouse comes onto it or leaves it and when it is
// enabled or disabled; the painting reads m_hover and m_enabled.
class CUiHoverWnd : public CWnd {
public:
    CUiHoverWnd();

protected:
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseHover(UINT flags, CPoint point);
    void OnMouseLeave();
    void OnEnable(BOOL enable);

    // An entry field's colours: lit while hovered or edited, dimmed when disabled.
    struct FieldColors {
        CColor face;
        CColor border;
        CColor text;
    };
    FieldColors fieldColors(bool editing) const;

    bool m_enabled = true;
    bool m_hover = false;

private:
    int m_tracking = 0;
};
