#pragma once

#include <functional>
#include <string>

// The few user-interface services the core needs. The shell installs the real ones; until
// then they do nothing, so the core runs headless.
struct CUiHooks {
    // Dispatches every pending window message of the calling thread.
    std::function<void()> pumpMessages;
    // Shows a folder chooser preselecting path; writes the choice into path.
    std::function<bool(void* owner, std::string& path, const std::string& title)> browseForFolder;
    // Horizontal pixels per logical inch of the screen divided by 96.
    std::function<double()> dpiScale;
};

void installUiHooks(CUiHooks hooks);

void pumpMessages();
bool browseForFolder(void* owner, std::string& path, const std::string& title);
double getDpiScale();
