#pragma once

#include "platform/window/WinTypes.h"

// The main view as the panels, dialogs and tools below the shell see it: the one window
// that takes the program's messages (ui/UiMessages.h). The shell's view implements it.
class CAppView {
public:
    virtual ~CAppView() = default;
    virtual LRESULT sendToView(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) = 0;
};

// The active view of the main window, or null before the main window has one (or when it
// is not the program's view). User-interface thread only.
CAppView* getActiveAppView();
