#pragma once

#include "platform/window/Wnd.h"

// A thin accent line along the top (wide) or left (tall) edge of its rectangle.
class CUiControlSeparator : public CWnd {
public:
    CUiControlSeparator();
    // The part of the client rectangle the line covers.
    static RECT lineRect(const RECT& client);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
};
