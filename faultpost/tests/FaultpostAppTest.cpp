/*
 * Runs the application object against the loopback server, with the test host in the place of a
 * display. The dialog is modal, so the steps that act on it are queued with whenIdle before run()
 * and store what they see in locals. The checks on files, PUTs and message boxes come after run()
 * has returned.
 */
#include "faultpost/FaultpostApp.h"
#include "faultpost/res/FaultpostResource.h"
#include "faultpost/tests/CrashFolder.h"
#include "platform/testhost/TestHost.h"
#include "platform/window/Dialog.h"
#include "ui/UiSvgIcon.h"

namespace fs = std::filesystem;

namespace {

struct FaultpostAppTest : CrashFolder {
    // Runs the program on the test host; display tells whether a display opens.
    int run(platform::testhost::TestHost* host, bool* displayOpened = nullptr) {
        CFaultpostApp app(
            [host, displayOpened] {
                if (displayOpened)
                    *displayOpened = true;
                // No window system is opened here: a null host plays the missing display.
                return host != nullptr;
            },
            folder.string());
        return runApplication(app);
    }

    static CDialog* shownDialog(platform::testhost::TestHost& host) {
        // Null when the active window is no dialog, so callers test the result.
        return dynamic_cast<CDialog*>(CWnd::FromHandle(host.activeWindow()));
    }

    static void click(platform::testhost::TestHost& host, CWnd* dialog, int id) {
        CRect rect;
        dialog->GetDlgItem(id)->GetWindowRect(&rect);
        host.click(rect.CenterPoint());
    }
};

} // namespace

TEST_F(FaultpostAppTest, ASuccessfulUploadShowsNothing) {
    platform::testhost::TestHost host;
    bool displayOpened = false;
    EXPECT_EQ(run(&host, &displayOpened), 0);
    // The opener is not even asked, as InitInstance returns right after a successful upload.
    EXPECT_FALSE(displayOpened);
    EXPECT_EQ(server->puts().size(), 1u);
    EXPECT_FALSE(fs::exists(folder / dumpName));
}

TEST_F(FaultpostAppTest, AFailedUploadShowsTheWindowWhoseUploadRetries) {
    platform::testhost::TestHost host;
    answerPutsWith(500);
    // Copies of what the dialog showed; the dialog itself is gone when the checks run.
    struct Seen {
        std::string caption, text, icon;
        bool buttons = false;
        size_t putsFailed = 0;
    } seen;
    host.whenIdle([&] {
        CDialog* dialog = shownDialog(host);
        ASSERT_NE(dialog, nullptr);
        dialog->GetWindowText(seen.caption);
        seen.icon = host.native(dialog->m_hWnd)->iconPicture;
        dialog->GetDlgItem(IDC_FAULTPOST_TEXT)->GetWindowText(seen.text);
        seen.buttons = dialog->GetDlgItem(IDC_UPLOAD) && dialog->GetDlgItem(IDC_OPEN_FOLDER);
        click(host, dialog, IDC_OPEN_FOLDER);
        // Still failing: the window stays.
        click(host, dialog, IDC_UPLOAD);
        // The automatic try and the first click make two; it is read before the answer changes to
        // 200, and the next click makes the third.
        seen.putsFailed = server->puts().size();
        answerPutsWith(200);
        click(host, dialog, IDC_UPLOAD);
    });
    EXPECT_EQ(run(&host), 0);
    EXPECT_EQ(seen.caption, "ORVEN Studio");
    EXPECT_EQ(seen.icon, getUiFolder() + "/program_icon.png");
    EXPECT_TRUE(fs::is_regular_file(seen.icon));
    EXPECT_EQ(seen.text.rfind("Unfortunately, there was a problem with ORVEN Studio.", 0), 0u);
    EXPECT_TRUE(seen.buttons);
    EXPECT_EQ(seen.putsFailed, 2u);
    ASSERT_EQ(host.fakes.desktop->shownFiles.size(), 1u);
    EXPECT_NE(host.fakes.desktop->shownFiles[0].find(folder.string()), std::string::npos);
    const auto& shown = host.fakes.messageBoxes->shown;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Upload failed");
    EXPECT_EQ(shown[0].caption, "Upload failed");
    // The message box type holds its icon in the bits of 0xF0 and its buttons in those of 0xF.
    EXPECT_EQ(shown[0].type & 0xF0, MB_ICONEXCLAMATION);
    EXPECT_EQ(shown[0].type & 0xF, MB_OK);
    EXPECT_EQ(shown[1].text, "Upload successful");
    EXPECT_EQ(shown[1].caption, "Upload successful");
    EXPECT_EQ(shown[1].type, MB_OK);
    EXPECT_EQ(server->puts().size(), 3u);
    // The sent dump and both info files are gone; the older dump and the sub-folder stay.
    EXPECT_EQ(names(), (std::set<std::string>{"CrashReport_1600000000.dmp", "keep"}));
    EXPECT_EQ(host.stuckLoops, 0);
}

TEST_F(FaultpostAppTest, ARedirectedUploadShowsTheWindowAndKeepsTheFiles) {
    for (const int status : {301, 302, 307, 308}) {
        SCOPED_TRACE(status);
        // The fixture has already run SetUp once. A new folder and server per status keep the PUT
        // count below at 1 for each.
        TearDown();
        SetUp();
        const std::set<std::string> before = names();
        answerPutsWith(status);
        platform::testhost::TestHost host;
        bool shown = false;
        host.whenIdle([&] {
            CDialog* dialog = shownDialog(host);
            shown = dialog != nullptr;
            if (dialog)
                dialog->EndDialog(IDCANCEL);
        });
        run(&host);
        EXPECT_TRUE(shown);
        EXPECT_EQ(server->puts().size(), 1u);
        EXPECT_EQ(names(), before);
    }
}

TEST_F(FaultpostAppTest, WithoutADisplayAFailureGoesToStderrWithCodeOne) {
    answerPutsWith(500);
    ::testing::internal::CaptureStderr();
    // The null host makes the opener return false; the 500 alone would lead to the window.
    EXPECT_EQ(run(nullptr), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("could not upload"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder / dumpName));
}
