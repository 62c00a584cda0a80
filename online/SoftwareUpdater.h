#pragma once

#include "online/HttpSession.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// One look for a newer version: reads the available version from the release-notes page,
// offers a newer one in the "Software Update" dialog, downloads it into the emptied
// per-user Temp folder on a thread of its own and, once its signature holds, hands it to
// the updater program. Made on the stack of one check; its thread ends before it does.
class CSoftwareUpdater {
public:
    // Both run on the download thread.
    using ProgressFunction = void (*)(void* context, std::uint64_t remaining, double fraction);
    using DoneFunction = void (*)(void* context, int code);

    // Results of checkForUpdate beside the transfer results of CHttpSession (4, 5, 6, 7, 10).
    static constexpr int kUpdaterStarted = 0;
    static constexpr int kDeclined = 1;
    static constexpr int kNoUpdate = 2;
    // No HTTP handle, no base address, or the download's file could not be made.
    static constexpr int kFailed = 4;
    static constexpr int kNoVersion = 11;
    static constexpr int kNotSigned = 12;
    static constexpr int kUpdaterNotStarted = 13;

    static constexpr std::int64_t kProgressIntervalMs = 500;
    static constexpr const char* kUpdaterName = "Orven Studio Updater";

    struct Options {
        // Where the updater program is; empty: the folder of the running program.
        std::string programFolder;
        // Milliseconds for pacing the progress display; empty: a steady clock.
        std::function<std::int64_t()> clock;
        // Runs in launchUpdater just before the downloaded file is checked (tests replace it).
        std::function<void(const std::string& path)> beforeLaunch;
        // Runs checkForUpdate's version fetch and returns when it ended; the shell's keeps
        // the windows painted meanwhile. Empty: the fetch runs in place.
        std::function<void(const std::function<void()>&)> runAside;
    };

    CSoftwareUpdater();
    explicit CSoftwareUpdater(Options options);
    ~CSoftwareUpdater();
    CSoftwareUpdater(const CSoftwareUpdater&) = delete;
    CSoftwareUpdater& operator=(const CSoftwareUpdater&) = delete;

    // The command line of the first start after an update: its last argument ends with
    // "/Updated".
    static bool wasJustUpdated(const std::vector<std::string>& arguments);
    // "ORVEN_Studio_<major>-<minor>.exe" for a newer major version, "ORVEN_Studio_Update_..."
    // for a newer minor one, empty when remote is not newer.
    static std::string downloadName(int localMajor, int localMinor, int remoteMajor,
                                    int remoteMinor);
    // The version in the release-notes page; 11 when it has none that can be read.
    static int parseVersionPage(const std::string& page, int& major, int& minor);

    // 0 and the available version, else the transfer result or 11; outputs unchanged then.
    int getRemoteVersion(int& major, int& minor, bool quick);
    // The same through Options::runAside.
    int getRemoteVersionAside(int& major, int& minor, bool quick);
    // Offers a newer version in the dialog: 0 updater started, 1 declined, 2 no newer
    // version, 4 failed, 11, 12, 13 or a transfer result.
    int checkForUpdate(int major, int minor, bool quick);

    void setCallbacks(ProgressFunction progress, DoneFunction done, void* context);
    void startDownload();
    void cancel();
    bool isDownloading() const { return m_downloading; }
    // Waits for the download thread.
    void join();
    // Checks the downloaded file's signature on a descriptor of its own and starts the
    // updater with its path: 0, 12 (the file is deleted) or 13.
    int launchUpdater();

    // The download's progress: (expected total, 0) and (0, bytes just written).
    void onTransferProgress(std::int64_t total, std::int64_t written);

    const std::string& folder() const { return m_folder; }
    bool folderReady() const { return m_folderReady; }

private:
    void runDownload();
    int download(const std::string& name);
    void onBytesWritten(std::uint64_t count);
    std::int64_t now() const;
    std::string updaterPath() const;

    Options m_options;
    std::string m_folder;
    bool m_folderReady = false;
    std::unique_ptr<CHttpSession> m_http;
    ProgressFunction m_progress = nullptr;
    DoneFunction m_done = nullptr;
    void* m_context = nullptr;
    std::thread m_thread;
    bool m_downloading = false;
    std::atomic<bool> m_cancelRequested{false};
    int m_localMajor = 0;
    int m_localMinor = 0;
    // Written by the download thread before its done call, read after it.
    std::string m_downloadName;
    std::string m_signature;
    std::uint64_t m_expectedTotal = 0;
    std::uint64_t m_remaining = 0;
    std::optional<std::int64_t> m_lastReport;
};
