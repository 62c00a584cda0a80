#pragma once

// The program's look for a newer version. The start-up check runs while the splash shows;
// true means the user took an update and the program closes. Until the updater is part of
// the program nothing is looked for.
class CUpdateCheck {
public:
    virtual ~CUpdateCheck() = default;
    virtual bool checkForUpdates(bool atStartup) {
        (void)atStartup;
        return false;
    }
};
