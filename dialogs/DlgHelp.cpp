#include "dialogs/DlgHelp.h"

#include "core/base/FileNames.h"
#include "core/base/Folders.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"
#include "ui/MainWindowKeys.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"

namespace {

// The height is not scaled.
constexpr int kMinWidth = 270;
constexpr int kMinHeight = 614;

void registerHelpTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.caption = "ORVEN Help";
        dialog.style =
            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        dialog.cx = 400;
        dialog.cy = 420;
        // The bar is made over the top when the window opens; the page fills the rest.
        dialog.items = {
            {"WebBrowser", "", static_cast<int>(kHelpBrowserId), WS_CHILD | WS_VISIBLE, 0, 30, 400,
             390},
        };
        platform::window::registerDialogTemplate(kDlgHelpTemplate, dialog);
    });
}

} // namespace

CDlgHelp::CDlgHelp() : CDialog(kDlgHelpTemplate) {
    mapHandler<WM_SIZE>(&CDlgHelp::OnSize);
    mapHandler<WM_GETMINMAXINFO>(&CDlgHelp::OnGetMinMaxInfo);
    registerHelpTemplate();
    mapMessage(UWM_HELP_BACK, [this](WPARAM, LPARAM) -> LRESULT {
        m_browser.GoBack();
        return 0;
    });
    mapMessage(UWM_HELP_FORWARD, [this](WPARAM, LPARAM) -> LRESULT {
        m_browser.GoForward();
        return 0;
    });
    mapMessage(UWM_HELP_HOME, [this](WPARAM, LPARAM) -> LRESULT {
        showTopic("index");
        return 0;
    });
}

BOOL CDlgHelp::create(CWnd* parent) {
    return Create(kDlgHelpTemplate, parent);
}

std::string CDlgHelp::makeTopicPath(const std::string& topic) {
    return getInstallPath() + "/Help/help_files/" + topic + ".html";
}

void CDlgHelp::showTopic(const std::string& topic) {
    if (!m_hWnd)
        return;
    ShowWindow(SW_SHOWNORMAL);
    // Without a web engine the window shows its bar only; nothing else is reported.
    m_browser.Navigate(makeFileUri(makeTopicPath(topic)));
}

void CDlgHelp::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, static_cast<int>(kHelpBrowserId), m_browser);
}

BOOL CDlgHelp::OnInitDialog() {
    CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    m_toolbar.Create(nullptr, "", WS_CHILD | WS_VISIBLE,
                     CRect(0, 0, client.Width(), CWndToolbarHelp::barHeight()), this,
                     kHelpToolbarId);
    CDlgHelp::OnSize(SIZE_RESTORED, client.Width(), client.Height());
    m_browser.ShowWindow(SW_SHOW);
    // The focus stays where it is: the window opens hidden.
    return FALSE;
}

void CDlgHelp::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    if (!m_browser.m_hWnd || !m_toolbar.m_hWnd)
        return;
    const int bar = CWndToolbarHelp::barHeight();
    m_toolbar.MoveWindow(0, 0, cx, bar);
    m_toolbar.Invalidate(FALSE);
    m_browser.MoveWindow(0, bar, cx, std::max(cy - bar, 0));
}

void CDlgHelp::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    lpMMI->ptMinTrackSize.x = scaledPixels(kMinWidth);
    lpMMI->ptMinTrackSize.y = kMinHeight;
}

BOOL CDlgHelp::PreTranslateMessage(MSG* pMsg) {
    // The main window's shortcuts first.
    if (offerKeyToMainWindow(*this, pMsg))
        return TRUE;
    // The rest of what the page has the focus for is the page's.
    if (isKeyMessage(*pMsg) && pMsg->hwnd == m_browser.m_hWnd)
        return FALSE;
    return CDialog::PreTranslateMessage(pMsg);
}
