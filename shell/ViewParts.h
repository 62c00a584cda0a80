#pragma once

#include "platform/window/WinTypes.h"
#include "shell/SelectionPanes.h"
#include "shell/SessionCommands.h"
#include "shell/Transport.h"
#include "shell/ViewServices.h"
#include "shell/ViewStartup.h"
#include "shell/ViewUpdateCheck.h"
#include "shell/ViewVideoWindow.h"
#include "shell/ZoomControl.h"

class CHelpCommands;
class CSessionDocument;
class CSplashWindow;
class CViewPanes;
class CWnd;

// What the main view is to the classes it routes to.
struct CViewSides {
    CWnd& window;
    CSessionDocument& document;
    CTransportDisplay& transportDisplay;
    CZoomDisplay& zoomDisplay;
    CSessionCommandsUi& commandsUi;
};

// The plain classes the main view routes to, made with its window over its document. They
// join the document and put the panes, the video window and the help window in the view,
// and leave again before the window goes. The steps that take more than one of them are
// here too.
class CViewParts {
public:
    CViewParts(CViewSides sides, const CViewServices& services, CViewPanes& panes,
               CSplashWindow& splash, CHelpCommands& help);

    // Once the view reaches these parts: the windows made here send it messages at once.
    void join();
    // Before the view's window is destroyed; the document outlives it.
    void leave();
    // False: not one of the view's timers.
    bool timerFired(UINT_PTR id);
    // Saving fits the file segments to their files, which the mixer reads.
    void save();
    void saveAs();
    // A new or opened session.
    void resetPanes();
    // Warns when no segment is selected.
    void moveSelectionVertically(bool down);
    // keyFlags: the MK_ keys held.
    void wheel(UINT keyFlags, int delta);

    CTransport transport;
    CZoomControl zoom;
    CSessionCommands commands;
    CSelectionPanes selection;
    CViewUpdateCheck updates;
    CViewStartup startup;
    CViewVideoWindow videoWindow;

private:
    CViewSides m_sides;
    CViewPanes& m_panes;
    CHelpCommands& m_help;
};
