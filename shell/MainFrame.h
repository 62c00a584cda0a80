#pragma once

#include "platform/window/DocView.h"

class CUsageLog;

// Pixels at 96 pixels per inch, times the display scale.
inline constexpr int kMinScreenWidth = 1180;
inline constexpr int kMinScreenHeight = 768;
// Overlapped window, maximised, with the document title in its caption.
inline constexpr DWORD kMainFrameStyle = 0x01CF8000;

// The main window: no menu bar, never smaller than the minimum screen size; it asks to
// save a modified session when it closes and tells the usage clock when it is active.
class CMainFrame : public CFrameWnd {
public:
    explicit CMainFrame(CUsageLog* usageLog = nullptr);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnClose();
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);

private:
    CUsageLog* m_usageLog;
};
