#pragma once

#include "platform/window/Wnd.h"
#include "ui/UiControlButtonIcon.h"

inline constexpr UINT kHelpBackId = 20072;
inline constexpr UINT kHelpForwardId = 20073;
inline constexpr UINT kHelpHomeId = 20074;

// The help window's bar: back, forward and home, each sent to the parent as its message.
class CWndToolbarHelp : public CWnd {
public:
    static constexpr int kButtons = 3;
    CWndToolbarHelp();
    // 48 pixels times the display scale.
    static int barHeight();
    CUiControlButtonIcon& button(int index) { return m_buttons[index]; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }

private:
    CUiControlButtonIcon m_buttons[kButtons];
};
