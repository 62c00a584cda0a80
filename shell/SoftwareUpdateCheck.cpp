/*
 * Runs one update check and returns true only when the updater was started. At start-up a finished
 * update or an empty service address ends the check before a request is made. Otherwise the remote
 * version is fetched and compared with the program's own, and checkForUpdate handles what the
 * comparison leaves open. A result of no update is silent at start-up and shown from the menu.
 */
#include "shell/SoftwareUpdateCheck.h"

#include "core/base/TimeTexts.h"
#include "core/base/Version.h"
#include "online/WebService.h"
#include "platform/window/Cursor.h"
#include "platform/window/Services.h"
#include "ui/UiDialogMessage.h"

namespace {

// The host's hooks may be left empty, and calling an empty std::function throws.
void call(const std::function<void()>& action) {
    if (action)
        action();
}

} // namespace

CSoftwareUpdateCheck::CSoftwareUpdateCheck(std::vector<std::string> arguments,
                                           CSoftwareUpdater::Options options)
    : m_arguments(std::move(arguments)), m_options(std::move(options)) {}

bool CSoftwareUpdateCheck::checkForUpdates(bool atStartup, const CUpdateCheckHost& host) {
    CWaitCursor wait;
    call(host.stopPlayback);
    const auto log = [&host](const std::string& text) {
        if (host.logEvent)
            host.logEvent(text);
    };
    if (atStartup && CSoftwareUpdater::wasJustUpdated(m_arguments)) {
        call(host.hideSplash);
        log(kUpdatedText);
        uiMessageBox(kUpdateCaption, kUpdatedText, "", information, UiMessageOk);
        return false;
    }
    // Without a base address the start-up looks for nothing; the menu reports the failure.
    if (atStartup && getWhatsNewUrl().empty()) {
        call(host.hideSplash);
        return false;
    }
    // The host's hook goes into a copy, so the stored options do not keep it beyond this call.
    CSoftwareUpdater::Options options = m_options;
    options.runAside = host.runAside;
    CSoftwareUpdater updater(options);
    int build = 0, localMajor = 0, localMinor = 0;
    getProgramVersion(build, localMajor, localMinor);
    int remoteMajor = 0, remoteMinor = 0;
    const int error = updater.getRemoteVersionAside(remoteMajor, remoteMinor, atStartup);
    // The splash stays up during the fetch and goes before the first box below can open.
    if (atStartup)
        call(host.hideSplash);
    // With 5.2 installed, a remote 6.0 leads to the download page, 5.2 or 4.9 to no update, and
    // 5.3 on to checkForUpdate.
    if (error == 0 && remoteMajor > localMajor) {
        if (uiMessageBox(kUpdateCaption, "A new major software update is available!",
                         "Please download the new software from the Orven website.\n\nWould you "
                         "like to open the download page?",
                         information, UiMessageYes | UiMessageNo) == UiMessageYes) {
            if (auto& desktop = platform::window::services().desktop)
                desktop->openUri(getServiceUrl(kTryPath));
        }
        return false;
    }
    if (error == 0 && (remoteMajor < localMajor || remoteMinor <= localMinor)) {
        if (!atStartup)
            uiMessageBox(kUpdateCaption, kNoUpdatesText, "", information, UiMessageOk);
        return false;
    }
    // Reached with a newer minor version, and also after a failed fetch, since both tests above
    // ask for error 0; checkForUpdate then supplies the result to report.
    const int result = updater.checkForUpdate(localMajor, localMinor, atStartup);
    switch (result) {
    case CSoftwareUpdater::kUpdaterStarted:
        return true;
    case CSoftwareUpdater::kDeclined:
        return false;
    case CSoftwareUpdater::kNoUpdate:
        if (!atStartup)
            uiMessageBox(kUpdateCaption, kNoUpdatesText, "", information, UiMessageOk);
        return false;
    // Other results are taken as error codes and, unlike no update, are shown at start-up as well.
    default: {
        const std::string text = formatStdString(
            "Auto software update failed to connect to the ORVEN server (error %d).", result);
        log(text);
        uiMessageBox(kUpdateCaption, text, "", exclamation, UiMessageOk);
        return false;
    }
    }
}
