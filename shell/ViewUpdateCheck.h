#pragma once

#include "shell/UpdateCheck.h"

// The look for a newer version from the view, at start-up or from the menu: a taken update
// is logged and closes the main window.
class CViewUpdateCheck {
public:
    // Without a check nothing is looked for.
    CViewUpdateCheck(CUpdateCheck* check, CUpdateCheckHost host);

    // True when the program closes for an update that was taken.
    bool run(bool atStartup);

private:
    CUpdateCheck* m_check;
    CUpdateCheckHost m_host;
};
