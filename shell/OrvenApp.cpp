#include "shell/OrvenApp.h"

#include "core/base/TimeTexts.h"
#include "core/engine/EngineSetup.h"
#include "online/CrashHandler.h"
#include "online/InstallationId.h"
#include "online/SystemSummary.h"
#include "online/UsageLog.h"
#include "platform/window/Services.h"
#include "platform/window/WindowSystem.h"
#include "res/Resource.h"
#include "shell/MainFrame.h"
#include "shell/OrvenView.h"
#include "shell/UiHooksInstall.h"
#include "shell/UsageLine.h"
#include "shell/document/SessionDocument.h"
#include "ui/Theme.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiSvgIcon.h"

#include <cstdio>

bool checkDisplaySize(int width, int height, double scale, std::string& message,
                      std::string& logText) {
    if (width >= static_cast<int>(kMinScreenWidth * scale) &&
        height >= static_cast<int>(kMinScreenHeight * scale))
        return true;
    const int recommended = static_cast<int>(height / 768.0 * 100.0);
    message = formatStdString("The display settings are too small to run ORVEN Studio.\n\nYour "
                              "display settings are:\n\n\tResolution: %d x %d\n\tDPI: %d%%",
                              width, height, static_cast<int>(scale * 100.0)) +
              "\n\nPlease increase your screen resolution or decrease your DPI setting. " +
              "With the current screen resolution, you should set the DPI not higher than " +
              formatStdString("%d%%.", recommended);
    logText = formatStdString("Screen resolution error - width=%d, height=%d, dpi=%.2f", width,
                              height, scale);
    return false;
}

COrvenApp::COrvenApp(CUsageLog* usageLog, CUpdateCheck* updateCheck,
                     std::function<bool()> openDisplay)
    : m_usageLog(usageLog), m_updateCheck(updateCheck), m_openDisplay(std::move(openDisplay)) {}

void COrvenApp::logLine(const std::string& text) {
    writeUsageLine(m_usageLog, text);
}

void COrvenApp::logProgramStart() {
    if (!m_usageLog)
        return;
    m_usageLog->startUsageClock();
    // The summary doubles its percent signs because the line is its format.
    const std::string format = "Program start -" + getSystemSummary();
    m_usageLog->addEvent(getInstallationId(), getInstallationVersion(), format.c_str(), 0);
}

bool COrvenApp::checkDisplaySize(std::string& logText) {
    const CRect screen = platform::window::primaryMonitor().bounds;
    std::string message;
    if (::checkDisplaySize(screen.Width(), screen.Height(), g_dpiScale, message, logText))
        return true;
    if (auto& boxes = platform::window::services().messageBoxes)
        boxes->show(nullptr, message, "ORVEN Studio", MB_OK);
    return false;
}

BOOL COrvenApp::InitInstance() {
    installCrashHandler();
    m_crashHandlerInstalled = true;
    logProgramStart();

    if (!m_openDisplay || !m_openDisplay()) {
        logLine(kNoDisplayMessage);
        std::fprintf(stderr, "%s\n", kNoDisplayMessage);
        m_exitCode = 1;
        return FALSE;
    }
    g_dpiScale = platform::window::services().monitors
                     ? platform::window::services().monitors->displayScale()
                     : 1.0;
    installWindowUiHooks();

    std::string logText;
    if (!checkDisplaySize(logText)) {
        logLine(logText);
        m_exitCode = 1;
        return FALSE;
    }
    loadAllSvgIcons();
    m_engineMessages = std::make_unique<CEngineMessageWindow>([](const CEngineMessage& message) {
        uiMessageBox(message.caption, message.text, message.details, exclamation, UiMessageOk);
    });
    for (const std::string& failure : setupEngine())
        logLine(failure);

    CUsageLog* usageLog = m_usageLog;
    CViewServices services;
    services.usageLog = m_usageLog;
    services.updateCheck = m_updateCheck;
    m_video = std::make_unique<CStudioVideo>();
    services.video = m_video.get();
    AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        IDR_MAINFRAME, [] { return std::make_unique<CSessionDocument>(); },
        [usageLog] { return std::make_unique<CMainFrame>(usageLog); },
        [services] { return std::make_unique<COrvenView>(services); }));
    OnFileNew();
    if (!m_pMainWnd || !IsWindow(m_pMainWnd->m_hWnd)) {
        m_exitCode = 1;
        return FALSE;
    }
    m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

int COrvenApp::ExitInstance() {
    m_engineMessages.reset();
    if (m_usageLog) {
        logLine("Program close - <b><font color='red'>UsageTime</font></b>=" +
                m_usageLog->getUsageTimeText());
        m_usageLog->shutdown();
    }
    if (m_crashHandlerInstalled) {
        releaseCrashWatcher();
        m_crashHandlerInstalled = false;
    }
    return CWinApp::ExitInstance();
}
