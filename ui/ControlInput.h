#pragma once

// Input habits shared by the controls: hover tracking and double clicks taken as presses.

#include "platform/window/Wnd.h"

// Asks for the leave notification, and the hover one after 1 ms when wanted.
inline int startHoverTracking(CWnd* control, bool hover) {
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE | (hover ? TME_HOVER : 0);
    track.hwndTrack = control->GetSafeHwnd();
    track.dwHoverTime = 1;
    return TrackMouseEvent(&track);
}

// A double click on the control arrives as a second press.
inline void takeDoubleClickAsPress(const CWnd* control, MSG* msg) {
    if (msg->message == WM_LBUTTONDBLCLK && msg->hwnd == control->GetSafeHwnd())
        msg->message = WM_LBUTTONDOWN;
}

inline RECT clientRectOf(const CWnd* control) {
    CRect rect;
    control->GetClientRect(&rect);
    return rect;
}
