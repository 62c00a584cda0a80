#pragma once

#include "dialogs/DlgHelp.h"

#include <string>

class CWnd;

// The main view's help window and the requests for it: the toolbar's Help, the Support
// menu's shortcut keys, the help buttons of dialogs, panes and panels, and the welcome page
// of the first run.
class CHelpCommands {
public:
    // The window, hidden and without a page until a request shows one.
    void create(CWnd& view);
    void destroy();
    CDlgHelp& window() { return m_window; }

    void showIndex();
    void showShortcuts();
    // No topic, nothing shows; onlyIfOpen: the properties pane follows its page only in a
    // help window already open.
    void showRequested(const std::string* topic, bool onlyIfOpen);
    // The index page on the first run only ("MsgHelp").
    void showWelcome();

private:
    CDlgHelp m_window;
};
