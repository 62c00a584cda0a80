// Saving and the modified-session question, with a scripted user and no window.
#include "shell/SessionCommands.h"

#include "core/base/Registry.h"
#include "core/model/OrvenDoc.h"
#include "core/model/Segments.h"
#include "core/model/TrackTypes.h"
#include "platform/settings/SettingsStore.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Stands in for the user: it gives the prepared answers and records what it was asked. Left as it
// is, it cancels both the question and the save dialog.
struct ScriptedUser : CSessionCommandsUi {
    SaveChangesAnswer answer = SaveChangesAnswer::Cancel;
    std::optional<std::string> chosenPath; // none: the save dialog is cancelled
    int questions = 0;
    std::vector<platform::window::FileChoice> asked;
    std::vector<std::string> titles;

    SaveChangesAnswer askSaveChanges() override {
        ++questions;
        return answer;
    }
    bool chooseSaveFile(const platform::window::FileChoice& choice, std::string& path) override {
        // Recorded before the cancel check, so a cancelled dialog counts as asked too.
        asked.push_back(choice);
        if (!chosenPath)
            return false;
        path = *chosenPath;
        return true;
    }
    void titleChanged(const std::string& title) override { titles.push_back(title); }
};

// Gives a test an empty sessions folder and makes it the one in the settings. A second call
// redirects the setting to the newer folder.
fs::path sessionsFolder(const std::string& name) {
    // Must come before the write below, so that the value goes into the scratch settings file.
    platform::settings::useSettingsFile(testsupport::scratchFolder() / "settings.conf");
    const fs::path folder = testsupport::freshFolder("sessions-" + name);
    regWriteString(RegHive::CurrentUser, "FolderSessions", folder.string());
    return folder;
}

// Gives the document a length of 600, the default tracks and a tone over its first half, enough to
// save and recognise when read back. It is left modified, so a case that wants it unmodified must
// clear the flag afterwards.
void addSegment(COrvenDoc& doc) {
    doc.length = 600;
    doc.tracks.createDefaultTracks();
    std::unique_ptr<CSegment> tone = CSegments::createSegment(TypeTrack::Tone);
    tone->start = 0.0;
    tone->end = 0.5;
    for (int i = 0; i < doc.tracks.getCount(); ++i) {
        if (doc.tracks.getTrack(i).type == TypeTrack::Tone)
            doc.tracks.getTrack(i).segments.insertSegment(std::move(tone));
    }
    doc.setSessionModified();
}

} // namespace

// The result says whether the caller may go on, which is not the same as saved: No goes on without
// saving, and a Yes whose save is cancelled or fails does not go on.
TEST(SessionCommandsTest, ConfirmSaveModifiedOverEveryAnswer) {
    struct Case {
        const char* name;
        bool modified;
        SaveChangesAnswer answer;
        bool untitled;
        bool chooserCancels;
        bool folderIsFile;
        bool proceeds;
        bool saved;
    };
    const Case cases[] = {
        {"unmodified asks nothing", false, SaveChangesAnswer::Cancel, false, false, false, true,
         false},
        {"no", true, SaveChangesAnswer::No, false, false, false, true, false},
        {"cancel", true, SaveChangesAnswer::Cancel, false, false, false, false, false},
        {"yes saves under the title", true, SaveChangesAnswer::Yes, false, false, false, true,
         true},
        {"yes on untitled saves as chosen", true, SaveChangesAnswer::Yes, true, false, false, true,
         true},
        {"yes with the name dialog cancelled", true, SaveChangesAnswer::Yes, true, true, false,
         false, false},
        {"yes into an unwritable folder", true, SaveChangesAnswer::Yes, false, false, true, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path folder = sessionsFolder("confirm");
        COrvenDoc doc;
        std::vector<std::string> shown;
        CDocumentUi ui;
        // Collects the message texts, so that a failed save can be told by its one message and the
        // other cases by none.
        ui.showMessage = [&shown](const std::string&, const std::string& text, const std::string&) {
            shown.push_back(text);
        };
        doc.setUserInterface(ui);
        addSegment(doc);
        if (!c.modified)
            doc.clearModified();
        if (!c.untitled)
            doc.setTitle("Evening");
        // The sessions folder setting now names a regular file, so saving Evening into it must
        // fail.
        if (c.folderIsFile) {
            std::ofstream(folder / "file") << "x";
            regWriteString(RegHive::CurrentUser, "FolderSessions", (folder / "file").string());
        }
        ScriptedUser user;
        user.answer = c.answer;
        // The chosen name has no extension, yet the file is expected as Morning.orv, so saving has
        // to add it.
        if (!c.chooserCancels)
            user.chosenPath = (folder / "Morning").string();
        CSessionCommands commands(doc, user);

        EXPECT_EQ(commands.confirmSaveModified(), c.proceeds);
        EXPECT_EQ(user.questions, c.modified ? 1 : 0);
        // The name dialog belongs to Yes on an untitled document; a titled one is saved without
        // asking for a name.
        EXPECT_EQ(user.asked.size(), c.untitled && c.answer == SaveChangesAnswer::Yes ? 1u : 0u);
        const fs::path file = folder / (c.untitled ? "Morning.orv" : "Evening.orv");
        EXPECT_EQ(fs::exists(file), c.saved);
        // Only a completed save clears the flag. After No the document is still modified although
        // the caller may go on.
        EXPECT_EQ(doc.isSessionModified(), c.modified && !c.saved);
        EXPECT_EQ(shown.size(), c.folderIsFile ? 1u : 0u);
        if (c.saved) {
            // A second document reads the file back, so the check rests on what is on disk and not
            // on the state of the first one.
            COrvenDoc read;
            ASSERT_TRUE(read.OnOpenDocument(file.string()));
            EXPECT_EQ(read.length, 600);
        }
    }
}

TEST(SessionCommandsTest,
     SaveAsOffersTheSessionsFolderAndTheTitleThenRenamesAndRemembersTheFolder) {
    const fs::path first = sessionsFolder("first");
    const fs::path second = sessionsFolder("second");
    // The call for the second folder left the setting there, so it is put back to the first. The
    // dialog should then start in the first while the user picks the second.
    regWriteString(RegHive::CurrentUser, "FolderSessions", first.string());
    COrvenDoc doc;
    addSegment(doc);
    doc.setTitle("Evening");
    ScriptedUser user;
    user.chosenPath = (second / "Night.orv").string();
    CSessionCommands commands(doc, user);
    commands.saveAs();

    ASSERT_EQ(user.asked.size(), 1u);
    EXPECT_EQ(user.asked[0].initialFolder, first.string());
    EXPECT_EQ(user.asked[0].initialName, "Evening");
    ASSERT_EQ(user.asked[0].filters.size(), 1u);
    EXPECT_EQ(user.asked[0].filters[0].patterns, std::vector<std::string>{"*.orv"});
    EXPECT_TRUE(fs::exists(second / "Night.orv"));
    // The title is the chosen file name without its folder and extension, and the user interface
    // is told of it once.
    EXPECT_EQ(doc.getTitle(), "Night");
    EXPECT_EQ(user.titles, std::vector<std::string>{"Night"});
    EXPECT_FALSE(doc.isSessionModified());
    std::string remembered;
    regReadString(RegHive::CurrentUser, "FolderSessions", remembered);
    EXPECT_EQ(remembered, second.string());

    // Save then goes to the remembered folder under the new title.
    doc.setSessionModified();
    // No further dialog: the remembered folder and the title Night together give the path, so the
    // count of asked dialogs stays at 1.
    commands.save();
    EXPECT_EQ(user.asked.size(), 1u);
    EXPECT_FALSE(doc.isSessionModified());
    EXPECT_EQ(doc.getPathName(), (second / "Night.orv").string());
}
