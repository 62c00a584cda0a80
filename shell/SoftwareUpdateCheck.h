#pragma once

#include "online/SoftwareUpdater.h"
#include "shell/UpdateCheck.h"

#include <string>
#include <vector>

inline constexpr const char* kUpdateCaption = "Software Update";
inline constexpr const char* kNoUpdatesText = "There are no updates available at this time.";
inline constexpr const char* kUpdatedText = "Your ORVEN Studio software was successfully updated.";

// The look for a newer version at start-up and from the menu: the first start after an
// update says so, a newer major version offers the download page, a newer minor one the
// "Software Update" dialog; failures to reach the service are logged and shown.
class CSoftwareUpdateCheck : public CUpdateCheck {
public:
    // arguments: the program's command line, which ends in "/Updated" after an update.
    explicit CSoftwareUpdateCheck(std::vector<std::string> arguments,
                                  CSoftwareUpdater::Options options = {});

    bool checkForUpdates(bool atStartup, const CUpdateCheckHost& host) override;

private:
    std::vector<std::string> m_arguments;
    CSoftwareUpdater::Options m_options;
};
