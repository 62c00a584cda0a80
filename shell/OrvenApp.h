#pragma once

#include "platform/window/DocView.h"

#include "shell/EngineMessageWindow.h"
#include "shell/StudioVideo.h"

#include <functional>
#include <memory>
#include <string>

class CUpdateCheck;
class CUsageLog;

inline constexpr const char* kNoDisplayMessage =
    "ORVEN Studio cannot start: no X11 display could be opened. Start it inside a "
    "graphical session (the DISPLAY environment variable names the display).";

// The display-size check's texts for a screen of width x height pixels at a display scale;
// false (with the message for the user and the usage-log text) when it is too small.
bool checkDisplaySize(int width, int height, double scale, std::string& message,
                      std::string& logText);

// The process: start-up checks in their order, the one document template, the exit in its
// order. The usage log is built in main before it and outlives it.
class COrvenApp : public CWinApp {
public:
    // openDisplay opens the window system and installs its host; false without a display.
    COrvenApp(CUsageLog* usageLog, CUpdateCheck* updateCheck, std::function<bool()> openDisplay);

    BOOL InitInstance() override;
    int ExitInstance() override;

    // The primary monitor against the minimum size; logText gets the usage-log line.
    bool checkDisplaySize(std::string& logText);
    void logProgramStart();

private:
    void logLine(const std::string& text);

    CUsageLog* m_usageLog;
    CUpdateCheck* m_updateCheck;
    std::function<bool()> m_openDisplay;
    bool m_crashHandlerInstalled = false;
    std::unique_ptr<CEngineMessageWindow> m_engineMessages;
    // Outlives the view, which reaches it through its services.
    std::unique_ptr<CStudioVideo> m_video;
};
