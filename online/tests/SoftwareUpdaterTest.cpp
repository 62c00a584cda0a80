#include "online/SoftwareUpdater.h"
#include "online/OrvenUpdateDlg.h"
#include "online/tests/UpdateService.h"
#include "platform/testhost/TestHost.h"
#include "res/UpdateDialogTemplate.h"
#include "ui/UiSvgIcon.h"

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct SoftwareUpdaterTest : ::testing::Test, UpdateService {
    platform::testhost::TestHost host;

    void SetUp() override { start(); }
    void TearDown() override { stop(); }

    CSoftwareUpdater::Options options() const {
        CSoftwareUpdater::Options made;
        made.programFolder = programFolder.string();
        return made;
    }

    COrvenUpdateDlg* dialog() {
        return dynamic_cast<COrvenUpdateDlg*>(CWnd::FromHandle(host.activeWindow()));
    }
    void click(int id) {
        CRect rect;
        dialog()->GetDlgItem(id)->GetWindowRect(&rect);
        host.click(rect.CenterPoint());
    }
    // Lets real time pass for the download thread while the dialog is up.
    void waitWhileTheDialogIsUp() {
        host.whenIdle([this] {
            if (!dialog())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            waitWhileTheDialogIsUp();
        });
    }
    // Offers 7.10 to 7.9, presses "Update now" and waits for the end.
    int updateNow(CSoftwareUpdater& updater, std::function<void()> beforeClick = {}) {
        host.whenIdle([this, beforeClick] {
            if (!dialog())
                return;
            if (beforeClick)
                beforeClick();
            click(IDC_UPDATE_NOW);
            waitWhileTheDialogIsUp();
        });
        return updater.checkForUpdate(7, 9, false);
    }

    static bool isPrivateFolder(const std::string& path) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
               (info.st_mode & 0777) == 0700;
    }
};

} // namespace

TEST_F(SoftwareUpdaterTest, AVerifiedUpdateStartsTheUpdaterWithItsPathAndNothingElse) {
    CSoftwareUpdater updater(options());
    EXPECT_EQ(updateNow(updater), CSoftwareUpdater::kUpdaterStarted);
    const std::string stub = (programFolder / CSoftwareUpdater::kUpdaterName).string();
    EXPECT_EQ(updaterLog(true), "arg " + stub + "\narg " + downloadedPath() +
                                    "\nfds 0 1 2\nsha256 " + TestReleaseKey::sha256(updateBytes) +
                                    "\n");
    EXPECT_NE(downloadedPath().find("/Orven Studio/Temp/"), std::string::npos);
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(downloads(std::string(kUpdateName) + ".sig"), 1);
    EXPECT_TRUE(isPrivateFolder(getTempFolder()));
    struct stat info {};
    ASSERT_EQ(::stat(downloadedPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SoftwareUpdaterTest, AnUpdateThatIsNotVerifiedOrCannotBeHandedOverStartsNothing) {
    struct Case {
        const char* name;
        std::function<void(SoftwareUpdaterTest&)> arrange;
        int result;
        bool fileStays;
        std::function<void(const std::string&)> beforeLaunch = {};
    };
    const std::vector<Case> cases = {
        {"a wrong signature",
         [](SoftwareUpdaterTest& t) {
             t.server->store(std::string("downloads/") + kUpdateName + ".sig",
                             t.key.sign("another file"));
         },
         CSoftwareUpdater::kNotSigned, false},
        {"no signature file",
         [](SoftwareUpdaterTest& t) {
             t.server->drop(std::string("downloads/") + kUpdateName + ".sig");
         },
         CSoftwareUpdater::kNotSigned, false},
        {"a malformed key setting",
         [](SoftwareUpdaterTest&) {
             platform::settings::sharedStore().write(kServiceSettingsGroup, kUpdatePublicKeyKey,
                                                     "not a key");
         },
         CSoftwareUpdater::kNotSigned, false},
        {"another key",
         [](SoftwareUpdaterTest&) {
             platform::settings::sharedStore().write(kServiceSettingsGroup, kUpdatePublicKeyKey,
                                                     TestReleaseKey().publicKey());
         },
         CSoftwareUpdater::kNotSigned, false},
        {"the file replaced after the download", [](SoftwareUpdaterTest&) {},
         CSoftwareUpdater::kNotSigned, false,
         [](const std::string& path) { std::ofstream(path, std::ios::binary) << "MZ other"; }},
        {"no updater program",
         [](SoftwareUpdaterTest& t) {
             fs::remove(t.programFolder / CSoftwareUpdater::kUpdaterName);
         },
         CSoftwareUpdater::kUpdaterNotStarted, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        stop();
        start();
        test.arrange(*this);
        CSoftwareUpdater::Options made = options();
        made.beforeLaunch = test.beforeLaunch;
        CSoftwareUpdater updater(made);
        EXPECT_EQ(updateNow(updater), test.result);
        // Time enough for a stub that was started after all to write its log.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(updaterLog(), "");
        EXPECT_EQ(fs::exists(downloadedPath()), test.fileStays);
        EXPECT_TRUE(isPrivateFolder(getTempFolder()));
    }
}

TEST_F(SoftwareUpdaterTest, AVersionWithdrawnBeforeUpdateNowDownloadsNothing) {
    CSoftwareUpdater updater(options());
    EXPECT_EQ(updateNow(updater, [this] { announce("7.9"); }), CSoftwareUpdater::kNoUpdate);
    EXPECT_EQ(downloads(), 0);
    EXPECT_EQ(updaterLog(), "");
}

TEST_F(SoftwareUpdaterTest, EscapeDuringADownloadDoesNothingAndCancelEndsItQuietly) {
    server->store("downloads/slow", "");
    CSoftwareUpdater updater(options());
    bool escapeKeptItRunning = false;
    const int result = [&] {
        host.whenIdle([&] {
            click(IDC_UPDATE_NOW);
            host.key(VK_ESCAPE);
            escapeKeptItRunning = dialog() != nullptr && updater.isDownloading();
            click(IDC_UPDATE_CANCEL);
            waitWhileTheDialogIsUp();
        });
        return updater.checkForUpdate(7, 9, false);
    }();
    EXPECT_TRUE(escapeKeptItRunning);
    EXPECT_EQ(result, CSoftwareUpdater::kDeclined);
    EXPECT_EQ(updaterLog(), "");
    EXPECT_TRUE(host.fakes.messageBoxes->shown.empty());
    // The next check starts from an empty folder.
    CSoftwareUpdater next(options());
    EXPECT_TRUE(next.folderReady());
    EXPECT_TRUE(fs::is_empty(getTempFolder()));
}

TEST_F(SoftwareUpdaterTest, RemindMeLaterDeclinesAndWhatsNewOpensTheReleaseNotes) {
    CSoftwareUpdater updater(options());
    std::string installed, available, icon;
    host.whenIdle([&] {
        icon = host.native(dialog()->m_hWnd)->iconPicture;
        installed =
            static_cast<CUiControlLabel*>(dialog()->GetDlgItem(IDC_UPDATE_INSTALLED))->getText();
        available =
            static_cast<CUiControlLabel*>(dialog()->GetDlgItem(IDC_UPDATE_AVAILABLE))->getText();
        click(IDC_UPDATE_WHATS_NEW);
        click(IDC_UPDATE_REMIND_LATER);
    });
    EXPECT_EQ(updater.checkForUpdate(7, 9, false), CSoftwareUpdater::kDeclined);
    EXPECT_EQ(installed, "7.9");
    EXPECT_EQ(available, "7.10");
    EXPECT_EQ(icon, getUiFolder() + "/program_icon.png");
    EXPECT_TRUE(fs::is_regular_file(icon));
    EXPECT_EQ(host.fakes.desktop->openedUris,
              std::vector<std::string>{server->url("/studio-whats-new")});
    EXPECT_EQ(downloads(), 0);
}

TEST_F(SoftwareUpdaterTest, ASymbolicLinkInTheTempFoldersPlaceIsRefused) {
    const std::string temp = getTempFolder();
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all | fs::perms::group_all);
    std::ofstream(elsewhere / "kept") << "kept";
    fs::remove_all(temp);
    fs::create_directory_symlink(elsewhere, temp);
    {
        CSoftwareUpdater updater(options());
        EXPECT_FALSE(updater.folderReady());
        EXPECT_EQ(updateNow(updater), CSoftwareUpdater::kFailed);
    }
    EXPECT_TRUE(fs::is_symlink(temp));
    EXPECT_TRUE(fs::exists(elsewhere / "kept"));
    EXPECT_EQ(fs::status(elsewhere).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_all);
    EXPECT_EQ(updaterLog(), "");
    fs::remove(temp);
}

TEST(SoftwareUpdaterPageTest, OnlyTwoSmallNumbersAfterTheTagAreAVersion) {
    const std::string tag = "<meta name=\"softwareVersion\" content=\"";
    struct Case {
        std::string page;
        int result, major, minor;
    };
    const std::vector<Case> cases = {
        {"<html>" + tag + "7.10\"></html>", 0, 7, 10},
        {tag + "8.0\"", 0, 8, 0},
        {"<html>no version</html>", 11, -1, -1},
        {tag + "7.\"", 11, -1, -1},
        {tag + "7\"", 11, -1, -1},
        {tag + ".10\"", 11, -1, -1},
        {tag + "99999999999.1\"", 11, -1, -1},
        {tag + "7.99999999999\"", 11, -1, -1},
        {tag + "256.0\"", 11, -1, -1},
        {tag + "-1.2\"", 11, -1, -1},
        {tag + "7.10x\"", 11, -1, -1},
        {tag + "7.10", 11, -1, -1},
    };
    for (const Case& test : cases) {
        int major = -1, minor = -1;
        EXPECT_EQ(CSoftwareUpdater::parseVersionPage(test.page, major, minor), test.result)
            << test.page;
        EXPECT_EQ(major, test.major) << test.page;
        EXPECT_EQ(minor, test.minor) << test.page;
    }
}

TEST(SoftwareUpdaterNamesTest, FullInstallerForAMajorVersionUpdateForAMinorOne) {
    EXPECT_EQ(CSoftwareUpdater::downloadName(7, 9, 7, 10), "ORVEN_Studio_Update_7-10.exe");
    EXPECT_EQ(CSoftwareUpdater::downloadName(7, 9, 8, 0), "ORVEN_Studio_8-0.exe");
    EXPECT_EQ(CSoftwareUpdater::downloadName(7, 9, 7, 9), "");
    EXPECT_EQ(CSoftwareUpdater::downloadName(7, 9, 6, 20), "");
    EXPECT_TRUE(CSoftwareUpdater::wasJustUpdated({"OrvenStudio", "C:/x/Updated"}));
    EXPECT_TRUE(CSoftwareUpdater::wasJustUpdated({"OrvenStudio", "/Updated"}));
    EXPECT_FALSE(CSoftwareUpdater::wasJustUpdated({"OrvenStudio", "/Updated", "x"}));
    EXPECT_FALSE(CSoftwareUpdater::wasJustUpdated({"OrvenStudio", "Updated"}));
    EXPECT_FALSE(CSoftwareUpdater::wasJustUpdated({"/opt/Updated"}));
}

TEST(SoftwareUpdaterProgressTest, ReportsAtMostEvery500MsAndNeverInTheFirst500) {
    UpdateService::dataHome();
    std::int64_t clock = 0;
    CSoftwareUpdater::Options options;
    options.clock = [&clock] { return clock; };
    CSoftwareUpdater updater(options);
    struct Report {
        std::int64_t at;
        std::uint64_t remaining;
        double fraction;
    };
    struct Seen {
        std::int64_t* clock;
        std::vector<Report> reports;
    } seen{&clock, {}};
    updater.setCallbacks(
        [](void* context, std::uint64_t remaining, double fraction) {
            auto* self = static_cast<Seen*>(context);
            self->reports.push_back({*self->clock, remaining, fraction});
        },
        nullptr, &seen);
    // (time, total, written)
    const std::vector<std::array<std::int64_t, 3>> steps = {
        {1000, 0, 0},   {1000, 4000, 0}, {1100, 0, 1000},   {1499, 0, 1000}, {1500, 0, 0},
        {1700, 0, 500}, {1999, 0, 0},    {2000, 4000, 500}, {2600, 0, 1000}, {2700, 0, 0},
    };
    for (const auto& [at, total, written] : steps) {
        clock = at;
        updater.onTransferProgress(total, written);
    }
    ASSERT_EQ(seen.reports.size(), 3u);
    EXPECT_EQ(seen.reports[0].at, 1500);
    EXPECT_EQ(seen.reports[0].remaining, 2000u);
    EXPECT_DOUBLE_EQ(seen.reports[0].fraction, 0.5);
    EXPECT_EQ(seen.reports[1].at, 2000);
    EXPECT_EQ(seen.reports[1].remaining, 1000u);
    EXPECT_EQ(seen.reports[2].at, 2600);
    EXPECT_EQ(seen.reports[2].remaining, 0u);
    EXPECT_DOUBLE_EQ(seen.reports[2].fraction, 1.0);
}

TEST(UpdateDialogTextTest, SizeRemainingInGigabytesMegabytesOrNothing) {
    EXPECT_EQ(COrvenUpdateDlg::formatRemaining(3221225472ull), "3.0GB");
    EXPECT_EQ(COrvenUpdateDlg::formatRemaining(1073741825ull), "1.0GB");
    EXPECT_EQ(COrvenUpdateDlg::formatRemaining(1073741824ull), "1024MB");
    EXPECT_EQ(COrvenUpdateDlg::formatRemaining(5u * 1048576u + 1), "5MB");
    EXPECT_EQ(COrvenUpdateDlg::formatRemaining(1048576u), "");
    EXPECT_EQ(COrvenUpdateDlg::formatRemaining(0), "");
}
