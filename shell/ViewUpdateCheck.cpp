#include "shell/ViewUpdateCheck.h"

#include "platform/window/WinApi.h"
#include "platform/window/Wnd.h"

#include <utility>

CViewUpdateCheck::CViewUpdateCheck(CUpdateCheck* check, CUpdateCheckHost host)
    : m_check(check), m_host(std::move(host)) {}

bool CViewUpdateCheck::run(bool atStartup) {
    if (!m_check || !m_check->checkForUpdates(atStartup, m_host))
        return false;
    if (m_host.logEvent)
        m_host.logEvent("New version is available - restarting the program.");
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_CLOSE);
    return true;
}
