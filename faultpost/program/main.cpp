/*
 * Runs the sender and returns its exit code; the online services are shut down only if they
 * started.
 */
#include "faultpost/FaultpostApp.h"
#include "online/OnlineServices.h"
#include "platform/gtk/GtkHost.h"
#include "platform/window/WindowSystem.h"

#include <memory>

int main() {
    const bool online = initOnlineServices();
    int exitCode = 0;
    {
        // Outlives the app, whose opener fills it; stays null when the upload needs no window.
        std::unique_ptr<platform::gtk::GtkHost> host;
        {
            CFaultpostApp app([&host] {
                host = std::make_unique<platform::gtk::GtkHost>();
                return host->ok();
            });
            exitCode = runApplication(app);
        }
        if (host && host->ok())
            platform::window::deliverPosted();
        host.reset();
    }
    if (online)
        shutdownOnlineServices();
    return exitCode;
}
