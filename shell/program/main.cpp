#include "online/OnlineServices.h"
#include "online/UsageLog.h"
#include "platform/gtk/GtkHost.h"
#include "platform/window/WindowSystem.h"
#include "shell/OrvenApp.h"
#include "shell/SoftwareUpdateCheck.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
// The exit never waits longer than this for the last usage upload.
constexpr int kFinalUploadWaitMs = 5000;
} // namespace

int main(int argc, char** argv) {
    const bool online = initOnlineServices();
    int exitCode = 0;
    {
        CUsageLog::Options options;
        options.finalUploadWaitMs = kFinalUploadWaitMs;
        CUsageLog usageLog(options);
        std::unique_ptr<platform::gtk::GtkHost> host;
        {
            CSoftwareUpdateCheck updateCheck(std::vector<std::string>(argv, argv + argc));
            COrvenApp app(&usageLog, &updateCheck, [&host] {
                host = std::make_unique<platform::gtk::GtkHost>();
                return host->ok();
            });
            exitCode = runApplication(app);
            if (host && host->ok())
                exitCode = std::max(exitCode, host->exitCode());
        }
        // Posts to windows that are gone free their payloads before the host goes.
        if (host && host->ok())
            platform::window::deliverPosted();
        host.reset();
    }
    if (online)
        shutdownOnlineServices();
    return exitCode;
}
