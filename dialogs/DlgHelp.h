#pragma once

#include "dialogs/WndToolbarHelp.h"
#include "platform/window/Dialog.h"
#include "platform/window/WebBrowser.h"

#include <string>

inline constexpr UINT kDlgHelpTemplate = 339;
inline constexpr UINT kHelpToolbarId = 20015;
inline constexpr UINT kHelpBrowserId = 1251;

// The help viewer: a modeless, resizable window with the installed help pages under a bar of
// back, forward and home. Made hidden once; every help request shows it at a topic, and its
// close box hides it again. The main window's shortcuts work while it is active.
class CDlgHelp : public CDialog {
public:
    CDlgHelp();
    // Creates the window hidden, owned by parent's top level.
    BOOL create(CWnd* parent);
    // Shows the window and the topic's page; the page is made at the first topic.
    void showTopic(const std::string& topic);
    // getInstallPath() + "/Help/help_files/" + topic + ".html"
    static std::string makeTopicPath(const std::string& topic);

    CWndToolbarHelp& toolbar() { return m_toolbar; }
    CWebBrowser2& browser() { return m_browser; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT nType, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);

private:
    CWndToolbarHelp m_toolbar;
    CWebBrowser2 m_browser;
};
