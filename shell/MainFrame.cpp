#include "shell/MainFrame.h"

#include "online/UsageLog.h"
#include "platform/audio/AudioDevices.h"
#include "res/Accelerators.h"
#include "res/ProgramIcon.h"
#include "res/Resource.h"
#include "shell/OrvenView.h"
#include "shell/document/SessionDocument.h"
#include "ui/Theme.h"

CMainFrame::CMainFrame(CUsageLog* usageLog) : m_usageLog(usageLog) {
    mapHandler<WM_CREATE>(&CMainFrame::OnCreate);
    mapHandler<WM_CLOSE>(&CMainFrame::OnClose);
    mapHandler<WM_GETMINMAXINFO>(&CMainFrame::OnGetMinMaxInfo);
    mapHandler<WM_ACTIVATE>(&CMainFrame::OnActivate);
    // The frame loads its keyboard table by number when it is made.
    registerMainAccelerators();
    mapMessage(WM_DEVICECHANGE, [](WPARAM, LPARAM) -> LRESULT { return 0; });
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style = kMainFrameStyle;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetIcon(loadProgramIcon(IDR_MAINFRAME), TRUE);
    return 0;
}

void CMainFrame::OnClose() {
    auto* view = dynamic_cast<COrvenView*>(GetActiveView());
    if (view && view->GetDocument()) {
        view->transport().stopAll();
        CSessionDocument* document = view->GetDocument();
        const bool proceed = view->commands().confirmSaveModified();
        // The framework's own flag never asks a second time.
        document->SetModifiedFlag(FALSE);
        if (!proceed)
            return;
    }
    platform::audio::freeOutput();
    CFrameWnd::OnClose();
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    lpMMI->ptMinTrackSize.x = static_cast<int>(kMinScreenWidth * g_dpiScale);
    lpMMI->ptMinTrackSize.y = static_cast<int>(kMinScreenHeight * g_dpiScale);
    CFrameWnd::OnGetMinMaxInfo(lpMMI);
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    if (m_usageLog)
        m_usageLog->setActive(nState == WA_ACTIVE || nState == WA_CLICKACTIVE);
}
