/*
 * Runs the software update check against a local update service, from the start-up timer or the
 * menu command through to the message boxes, the update dialog and the stub updater. The fixture
 * builds a studio around a usage log and an update checker, and an idle callback plays the user
 * while modal windows are open. A test arranges what the server announces, starts the check and
 * then compares boxes, downloads, opened pages and log lines. The callback has to be armed before
 * the check starts, because the check does not return while a window waits for an answer.
 */
#include "Studio.h"

#include "online/OrvenUpdateDlg.h"
#include "online/UsageLog.h"
#include "online/tests/UpdateService.h"
#include "res/UpdateDialogTemplate.h"
#include "shell/SoftwareUpdateCheck.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

namespace {

// The tests append the error number and a full stop, as in " (error 11).", to get the complete
// message.
constexpr const char* kFailure = "Auto software update failed to connect to the ORVEN server";

// The fixture owns the log and the checker, and the studio gets plain pointers to both. They must
// therefore outlive the studio, which is why it is dropped first wherever one of them is replaced.
struct SoftwareUpdateCheckTest : ::testing::Test, UpdateService {
    std::filesystem::path logPath;
    std::unique_ptr<CUsageLog> log;
    std::unique_ptr<CSoftwareUpdateCheck> check;
    std::unique_ptr<Studio> studio;
    std::vector<Studio::Box> boxes;
    int dialogsShown = 0;
    // What to do in the Software Update dialog; empty: "Remind me later".
    std::function<void(COrvenUpdateDlg&)> inDialog;
    struct Look {
        bool splashShown = false;
        bool frameShown = false;
    };
    // What showed while each held fetch waited.
    std::vector<Look> heldLooks;

    SoftwareUpdateCheckTest() { dataHome(); }

    void SetUp() override {
        logPath = testsupport::scratchFolder("update-usage") / "Orven.log";
        // The old log goes before the new one is opened, so that usageTexts returns lines from
        // this run alone.
        std::filesystem::remove(logPath);
        CUsageLog::Options options;
        options.path = logPath.string();
        log = std::make_unique<CUsageLog>(options);
        begin({"OrvenStudio"});
    }
    void TearDown() override {
        studio.reset();
        log.reset();
        stop();
    }
    // Starts the program afresh with the given arguments. SetUp calls it with the program name
    // alone, and a test may call it again to start in another way.
    void begin(std::vector<std::string> arguments) {
        // The old studio still points to the old checker, so it goes before the checker is
        // replaced below.
        studio.reset();
        boxes.clear();
        dialogsShown = 0;
        inDialog = nullptr;
        heldLooks.clear();
        CSoftwareUpdater::Options options;
        options.programFolder = (testsupport::scratchFolder("update-program")).string();
        check = std::make_unique<CSoftwareUpdateCheck>(std::move(arguments), options);
        CViewServices services;
        services.usageLog = log.get();
        services.updateCheck = check.get();
        studio = std::make_unique<Studio>(false, services);
        start();
        // Set before the stub is installed, so that the stub and the checker use the same folder.
        programFolder = options.programFolder;
        installStubUpdater();
        std::filesystem::remove(programFolder /
                                (std::string(CSoftwareUpdater::kUpdaterName) + ".log"));
    }

    std::vector<std::string> usageTexts() {
        std::vector<std::string> lines;
        std::ifstream in(logPath);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(line.rfind('|') + 1));
        // Keeps the text after the last bar. In a line without one, rfind gives npos, adding 1
        // wraps to 0, and the whole line is kept.
        return lines;
    }

    void click(CWnd* window, int id) {
        CRect rect;
        // The click goes to the centre of the control through the host, so it takes the same way
        // as a user's click.
        window->GetDlgItem(id)->GetWindowRect(&rect);
        studio->host.click(rect.CenterPoint());
    }
    // Answers every message box with its first button and runs inDialog in the update
    // dialog, letting real time pass while the dialog waits for its download.
    void drive() {
        // Each idle callback handles the state it finds and then arms the next by calling drive
        // again. The chain ends when neither window is active and the main window takes input.
        studio->host.whenIdle([this] {
            CWnd* active = CWnd::FromHandle(studio->host.activeWindow());
            if (auto* box = dynamic_cast<CUiDialogMessage*>(active)) {
                // Copied before the click, since the click may end the box.
                boxes.push_back({true, box->title, box->text, box->details, box->icon});
                click(box, 1000);
            } else if (auto* dialog = dynamic_cast<COrvenUpdateDlg*>(active)) {
                // This counts idle passes with the dialog active, not dialogs. The action runs on
                // the first pass alone; later passes just wait. A count of 1 therefore means that
                // the first click closed the dialog.
                if (dialogsShown++ == 0) {
                    if (inDialog)
                        inDialog(*dialog);
                    else
                        click(dialog, IDC_UPDATE_REMIND_LATER);
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            } else if (!studio->frame->IsWindowEnabled()) {
                waitingAside();
            } else {
                return;
            }
            drive();
        });
    }
    // A version fetch waits off this thread while the main window takes no input: a held
    // release-notes page is looked at, then let go.
    void waitingAside() {
        // Until the server reports a held request there is nothing to look at, so real time passes
        // and the next idle callback tries again.
        if (!server->has("holding")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return;
        }
        heldLooks.push_back({studio->view->splash().isShown(),
                             studio->host.isNativeVisible(studio->frame->m_hWnd)});
        server->release();
        // Waits until the hold has really ended. Otherwise the next idle callback could record the
        // same fetch a second time.
        EXPECT_TRUE(Studio::waitUntil([this] { return !server->has("holding"); }, 5000));
    }
    // Advancing the host's clock sets off the start-up timer, and with it the check.
    void atStartup() {
        drive();
        studio->host.advance(10);
    }
    void fromTheMenu() {
        drive();
        studio->send(UWM_CHECK_UPDATES);
    }
    // Prepares the dialog action for pressing Update now. It has to be set before the check
    // starts. The extra increment makes dialogsShown at least 2, so tests using it do not compare
    // with 1.
    void updateNow() {
        inDialog = [this](COrvenUpdateDlg& dialog) {
            ++dialogsShown;
            click(&dialog, IDC_UPDATE_NOW);
        };
    }
};

} // namespace

TEST_F(SoftwareUpdateCheckTest, ANewerMinorVersionIsOfferedAndUpdateNowClosesTheStudio) {
    updateNow();
    // The handle is saved now because the update closes the studio, and the frame cannot be asked
    // for it afterwards.
    const HWND frame = studio->frame->m_hWnd;
    atStartup();
    // A lower bound, since the dialog stays open during the download and each further idle pass
    // raises the count.
    EXPECT_GE(dialogsShown, 1);
    EXPECT_TRUE(boxes.empty());
    // The updater must have been started with the path of the downloaded file as its argument.
    EXPECT_NE(updaterLog(true).find("arg " + downloadedPath() + "\n"), std::string::npos);
    EXPECT_EQ(downloads(), 1);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(usageTexts(),
              std::vector<std::string>{"New version is available - restarting the program."});
}

TEST_F(SoftwareUpdateCheckTest, ANewerMajorVersionOnlyOffersTheDownloadPage) {
    announce("8.0");
    offer("ORVEN_Studio_8-0.exe", "MZ 8.0");
    atStartup();
    // The driver pressed the box's first button, which opens the download page. The update dialog
    // stays away and the installer is not fetched, although the server offers it.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "A new major software update is available!");
    EXPECT_EQ(boxes[0].icon, information);
    EXPECT_EQ(studio->host.fakes.desktop->openedUris,
              std::vector<std::string>{server->url("/studio-try")});
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(downloads("ORVEN_Studio_8-0.exe"), 0);
    EXPECT_TRUE(studio->session().startupDone);
}

// At start-up an unchanged version and a missing base address stay silent, while the menu command
// reports both. A failure that is shown is also logged with the same text, but "no updates" is
// shown without a log line.
TEST_F(SoftwareUpdateCheckTest, NothingNewerOrAFailureIsReportedAsTheFlowSays) {
    struct Case {
        const char* name;
        std::function<void(SoftwareUpdateCheckTest&)> arrange;
        bool fromMenu;
        std::string shown; // empty: nothing at all
        int icon;
        bool logged;
    };
    const std::string noTag = "<html><head><title>What's new</title></head></html>";
    const std::vector<Case> cases = {
        {"the same version at start-up", [](auto& t) { t.announce("7.9"); }, false, "", 0, false},
        {"the same version from the menu", [](auto& t) { t.announce("7.9"); }, true, kNoUpdatesText,
         information, false},
        {"an older version from the menu", [](auto& t) { t.announce("6.20"); }, true,
         kNoUpdatesText, information, false},
        {"a page without the tag", [noTag](auto& t) { t.server->store("whats-new.html", noTag); },
         false, std::string(kFailure) + " (error 11).", exclamation, true},
        {"a page that is not there", [](auto& t) { t.server->drop("whats-new.html"); }, true,
         std::string(kFailure) + " (error 10).", exclamation, true},
        {"no base address at start-up", [](auto& t) { t.withoutBaseAddress(); }, false, "", 0,
         false},
        {"no base address from the menu", [](auto& t) { t.withoutBaseAddress(); }, true,
         std::string(kFailure) + " (error 4).", exclamation, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets its own server state, log and studio, so nothing arranged for one reaches
        // the next.
        TearDown();
        SetUp();
        test.arrange(*this);
        size_t linesBefore = 0;
        // The start-up check runs before the menu command and may show and log the same failure.
        // Its boxes are cleared and its lines counted, so that only the menu's own results are
        // compared.
        if (test.fromMenu) {
            atStartup();
            boxes.clear();
            linesBefore = usageTexts().size();
            fromTheMenu();
        } else {
            atStartup();
        }
        if (test.shown.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, kUpdateCaption);
            EXPECT_EQ(boxes[0].text, test.shown);
            EXPECT_EQ(boxes[0].icon, test.icon);
        }
        const std::vector<std::string> lines = usageTexts();
        EXPECT_EQ(
            std::vector<std::string>(lines.begin() + std::ptrdiff_t(linesBefore), lines.end()),
            test.logged ? std::vector<std::string>{test.shown} : std::vector<std::string>{});
        EXPECT_EQ(dialogsShown, 0);
        EXPECT_TRUE(studio->session().startupDone);
    }
}

// The first start ends with Remind me later, as no action is set. From the menu, the version is
// lowered to 7.9 while the dialog is open, so pressing Update now has to ask the server again.
TEST_F(SoftwareUpdateCheckTest, AVersionWithdrawnBeforeUpdateNowIsNoUpdate) {
    atStartup();
    boxes.clear();
    dialogsShown = 0;
    inDialog = [this](COrvenUpdateDlg& dialog) {
        ++dialogsShown;
        announce("7.9");
        click(&dialog, IDC_UPDATE_NOW);
    };
    fromTheMenu();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kNoUpdatesText);
    EXPECT_EQ(downloads(), 0);
    EXPECT_EQ(updaterLog(), "");
    EXPECT_TRUE(IsWindow(studio->frame->m_hWnd));
}

TEST_F(SoftwareUpdateCheckTest, TheFirstStartAfterAnUpdateSaysSoAndLooksForNothing) {
    // The second argument, a path ending in Updated, marks this as the start after an update. The
    // studio from SetUp is replaced before its timer has run.
    begin({"OrvenStudio", "/opt/orven/Updated"});
    atStartup();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, kUpdateCaption);
    EXPECT_EQ(boxes[0].text, kUpdatedText);
    EXPECT_EQ(boxes[0].icon, information);
    // No request at all reached the server, so the notice takes the place of the start-up check.
    EXPECT_TRUE(server->gets().empty());
    EXPECT_EQ(usageTexts(), std::vector<std::string>{kUpdatedText});
    EXPECT_TRUE(studio->session().startupDone);
}

TEST_F(SoftwareUpdateCheckTest, EachVersionFetchWaitsOffTheUserInterfaceThreadWithTheWindowShown) {
    // An entry of this name makes the server hold each release-notes request until it is released,
    // which gives the driver time to look.
    server->store("hold-whats-new", "");
    // As the program shows it before its start-up timer runs.
    studio->frame->ShowWindow(SW_SHOWMAXIMIZED);
    atStartup();
    // The look before the question and the dialog's own; the splash only for the first.
    ASSERT_EQ(heldLooks.size(), 2u);
    EXPECT_TRUE(heldLooks[0].splashShown);
    EXPECT_FALSE(heldLooks[1].splashShown);
    EXPECT_TRUE(heldLooks[0].frameShown);
    EXPECT_TRUE(heldLooks[1].frameShown);
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(studio->session().startupDone);
    EXPECT_TRUE(studio->frame->IsWindowEnabled());

    heldLooks.clear();
    dialogsShown = 0;
    fromTheMenu();
    // The menu check makes the same two fetches, but without the splash.
    ASSERT_EQ(heldLooks.size(), 2u);
    EXPECT_FALSE(heldLooks[0].splashShown);
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(studio->frame->IsWindowEnabled());
    // Two fetches at start-up and two from the menu make four, and nothing else was requested.
    EXPECT_EQ(server->gets(), std::vector<std::string>(4, "/studio-whats-new"));
}
