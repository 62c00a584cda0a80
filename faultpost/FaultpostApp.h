#pragma once

#include "platform/window/DocView.h"

#include <functional>
#include <string>

inline constexpr const char* kFaultpostFailedMessage =
    "ORVEN Studio could not upload its crash report. Start Faultpost again in a graphical "
    "session to retry or to open the folder with the data file.";

// The crash report sender: uploads the last crash report without showing anything when it
// can, and otherwise shows the window that retries or opens the folder. Without a display a
// failed upload goes to stderr and the exit code is 1.
class CFaultpostApp : public CWinApp {
public:
    // openDisplay opens the window system and installs its host; false without a display.
    // An empty folder means the crash-report folder.
    explicit CFaultpostApp(std::function<bool()> openDisplay, std::string folder = {});

    BOOL InitInstance() override;

private:
    std::function<bool()> m_openDisplay;
    std::string m_folder;
};
