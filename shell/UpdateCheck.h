#pragma once

#include <functional>
#include <string>

// What a look for a newer version reaches in the view.
struct CUpdateCheckHost {
    std::function<void()> hideSplash;
    std::function<void()> stopPlayback;
    std::function<void(const std::string&)> logEvent;
    // Runs a blocking look-up off the user-interface thread and returns when it ended; the
    // windows stay painted meanwhile.
    std::function<void(const std::function<void()>&)> runAside;
};

// The program's look for a newer version. The start-up check runs while the splash shows;
// true means the user took an update and the program closes. This one looks for nothing;
// main installs the software updater's.
class CUpdateCheck {
public:
    virtual ~CUpdateCheck() = default;
    virtual bool checkForUpdates(bool atStartup, const CUpdateCheckHost& host) {
        (void)atStartup;
        (void)host;
        return false;
    }
};
