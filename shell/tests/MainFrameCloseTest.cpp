/*
 * Closes or saves the main window's session with scripted answers to its message boxes and file
 * chooser, then checks the file on disk, the modified flag and the window. Each test points the
 * sessions folder setting at a fresh folder and queues its answers before sending the command,
 * because the boxes come up while that command runs. Saved files are read back through a second
 * document, so a tone's carrier frequency shows that the content was written.
 */
#include "Studio.h"

#include "core/base/Registry.h"
#include "testsupport/ScratchFolder.h"
#include "ui/UiMessages.h"
#include "ui/UiSvgIcon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* kCloseQuestion = "The session was modified. Do you want to save the changes?";
// Positions of the buttons in the question box, as passed to Studio::answer.
constexpr int kMainFrameCloseYes = 0, kNo = 1, kCancel = 2;

// An empty sessions folder of this test process.
fs::path sessionsFolder(const std::string& name) {
    // Also makes the folder the current sessions folder in the settings, so call it before
    // anything is saved.
    const fs::path folder = testsupport::freshFolder("sessions/" + name);
    regWriteString(RegHive::CurrentUser, "FolderSessions", folder.string());
    return folder;
}

// The tone segments of a session file read back.
std::vector<double> tonesIn(const fs::path& file) {
    COrvenDoc read;
    // A failed read is reported but does not stop the test, and the carriers found so far are
    // still returned.
    EXPECT_TRUE(read.OnOpenDocument(file.string())) << file;
    std::vector<double> carriers;
    for (int i = 0; i < read.tracks.getCount(); ++i) {
        const auto& segments = read.tracks.getTrack(i).segments;
        for (int s = 0; s < segments.getCount(); ++s) {
            // The cast gives null for other kinds of segment, which are left out.
            if (const auto* tone = dynamic_cast<const CSegmentTone*>(segments.getSegment(s)))
                carriers.push_back(tone->carrier.getValue());
        }
    }
    return carriers;
}

} // namespace

TEST(MainFrameCloseTest, YesSavesTheSessionToItsFileNoClosesWithoutSavingCancelKeepsTheWindow) {
    struct Case {
        int button;
        bool saved;
        bool closed;
    };
    const Case cases[] = {
        {kMainFrameCloseYes, true, true}, {kNo, false, true}, {kCancel, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Studio studio;
        // A folder for each button keeps the file saved by Yes from being found in the No and
        // Cancel cases.
        const fs::path folder = sessionsFolder("button-" + std::to_string(c.button));
        // A session saved before under its title.
        studio.session().setTitle("Evening");
        studio.addTone(0, 60, 432.0);
        studio.session().setSessionModified();
        Studio::Box box;
        studio.answer(c.button, &box);
        studio.frame->SendMessage(WM_CLOSE);
        EXPECT_TRUE(box.shown);
        EXPECT_EQ(box.title, "Session");
        EXPECT_EQ(box.text, kCloseQuestion);
        EXPECT_EQ(box.icon, question);

        // The file name is the session's title with .orv added, so "Evening" needs no file
        // chooser.
        const fs::path file = folder / "Evening.orv";
        EXPECT_EQ(fs::exists(file), c.saved);
        if (c.saved) {
            EXPECT_EQ(tonesIn(file), std::vector<double>{432.0});
        }
        EXPECT_EQ(IsWindow(studio.frame->m_hWnd) != FALSE, !c.closed);
        // Only the save clears the session's flag.
        EXPECT_EQ(studio.session().isSessionModified(), !c.saved);
        EXPECT_TRUE(studio.host.fakes.fileChooser->asked.empty());
    }
}

TEST(MainFrameCloseTest, YesOnAnUntitledSessionSavesUnderTheChosenName) {
    Studio studio;
    const fs::path folder = sessionsFolder("untitled");
    studio.addTone(0, 60, 528.0);
    studio.session().setSessionModified();
    // The chosen name has no extension: the save adds .orv to the file, while the title becomes
    // plain "Morning".
    studio.host.fakes.fileChooser->answers.push_back({true, {(folder / "Morning").string()}});
    Studio::Box box;
    studio.answer(kMainFrameCloseYes, &box);
    studio.frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(box.shown);
    ASSERT_EQ(studio.host.fakes.fileChooser->asked.size(), 1u);
    EXPECT_EQ(studio.host.fakes.fileChooser->asked[0].initialFolder, folder.string());
    EXPECT_EQ(tonesIn(folder / "Morning.orv"), std::vector<double>{528.0});
    EXPECT_EQ(studio.session().getTitle(), "Morning");
    EXPECT_FALSE(studio.session().isSessionModified());
    EXPECT_FALSE(IsWindow(studio.frame->m_hWnd));
}

TEST(MainFrameCloseTest, YesWhoseSaveFailsOrIsCancelledKeepsTheWindowAndTheChanges) {
    struct Case {
        const char* name;
        bool untitled;     // the name is asked for, and the asking is cancelled
        bool folderIsFile; // the sessions folder cannot hold a file
    };
    const Case cases[] = {{"cancelled", true, false}, {"unwritable", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        const fs::path folder = sessionsFolder(c.name);
        // A regular file stands where the folder should be, so no session file can be created
        // below it, whatever the user's permissions.
        if (c.folderIsFile) {
            const fs::path file = folder / "not-a-folder";
            std::ofstream(file) << "x";
            regWriteString(RegHive::CurrentUser, "FolderSessions", file.string());
        }
        if (!c.untitled)
            studio.session().setTitle("Evening");
        studio.addTone(0, 60);
        studio.session().setSessionModified();
        // Queued in both cases but used only by the untitled one; the count of askings below tells
        // them apart.
        studio.host.fakes.fileChooser->answers.push_back({false, {}});
        Studio::Box question, failure;
        studio.answer(kMainFrameCloseYes, &question);
        // Only the failed write brings up a second box. Cancelling the chooser ends the close
        // without one.
        if (c.folderIsFile)
            studio.answer(0, &failure);
        studio.frame->SendMessage(WM_CLOSE);
        EXPECT_TRUE(question.shown);
        EXPECT_EQ(failure.shown, c.folderIsFile);
        EXPECT_EQ(studio.host.fakes.fileChooser->asked.size(), c.untitled ? 1u : 0u);
        EXPECT_TRUE(IsWindow(studio.frame->m_hWnd));
        EXPECT_TRUE(studio.session().isSessionModified());
        // The unwritable case is exempt because its folder already holds not-a-folder.
        EXPECT_TRUE(fs::is_empty(folder) || c.folderIsFile);
    }
}

TEST(MainFrameCloseTest, SaveAsRenamesTheSessionAndTheMainWindowTitleFollows) {
    Studio studio;
    const fs::path folder = sessionsFolder("save-as");
    studio.addTone(0, 60, 396.0);
    // Here the name already ends in .orv, which is not doubled in the file and is dropped from the
    // title.
    studio.host.fakes.fileChooser->answers.push_back({true, {(folder / "Dusk.orv").string()}});
    studio.send(UWM_SAVE_SESSION_AS);
    EXPECT_EQ(tonesIn(folder / "Dusk.orv"), std::vector<double>{396.0});
    EXPECT_EQ(studio.session().getTitle(), "Dusk");
    EXPECT_EQ(studio.host.native(studio.frame->m_hWnd)->title, "Dusk - ORVEN Studio");
    // Beside its title the main window shows the program icon from the UI folder.
    EXPECT_EQ(studio.host.native(studio.frame->m_hWnd)->iconPicture,
              getUiFolder() + "/program_icon.png");
}
