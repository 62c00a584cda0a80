#pragma once

#include "platform/window/Wnd.h"

// The plain look and notifications of the standard controls, which the program's own
// controls mostly paint over.
namespace platform::window {

inline constexpr COLORREF kStockFace = RGB(240, 240, 240);
inline constexpr COLORREF kStockFrame = RGB(160, 160, 160);
inline constexpr COLORREF kStockText = RGB(0, 0, 0);
inline constexpr COLORREF kStockGreyText = RGB(160, 160, 160);
inline constexpr COLORREF kStockHot = RGB(204, 228, 247);
inline constexpr COLORREF kStockAccent = RGB(0, 120, 215);

// WM_COMMAND with code to the control's parent.
inline void notifyParent(CWnd& control, UINT code) {
    if (CWnd* parent = control.GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(control.GetDlgCtrlID(), code),
                            reinterpret_cast<LPARAM>(control.m_hWnd));
}

} // namespace platform::window
