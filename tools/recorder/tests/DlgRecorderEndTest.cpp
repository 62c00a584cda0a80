/*
 * Drives the "End of Recording" window over a real WAV file and checks what its commands do to the
 * file, to the window and to a stub view. A test queues steps, and steps.run shows the dialog and
 * works through them, so checks on the open window sit inside steps and checks on the outcome
 * mostly follow the run. The folder chooser is replaced by a hook that answers with the fixture's
 * chosen path. A result of -2 from run stands for a window that no step has closed.
 */
#include "tools/recorder/DlgRecorderEnd.h"

#include "core/base/UiHooks.h"
#include "platform/audio/AudioDevices.h"
#include "res/RecorderDialogTemplates.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"
#include "tools/recorder/tests/RecorderDialogHarness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
namespace audio = platform::audio;

namespace {

// Gives the bytes unchanged. A file that can't be opened reads as an empty string, so comparing it
// with the recording's content fails as it should.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// "End of Recording" for a half-second WAV in a folder of its own, on the null output.
class DlgRecorderEndTest : public testing::Test {
protected:
    DlgRecorderEndTest() {
        audio::setNullPacing(audio::NullPacing::Unpaced);
        audio::initOutput(0, 44100);
        folder = testsupport::freshFolder("end");
        // 44100 samples over two channels are 22050 frames, half a second at 44100 Hz; the
        // playback test counts on that length.
        std::vector<std::int16_t> samples(44100, 1000);
        fs::copy_file(testsupport::writeWav16("half.wav", 44100, 2, samples), folder / "take.wav");
        // Kept so that the tests can show the content is the same byte for byte after a rename or
        // a move.
        original = readFile(folder / "take.wav");
        dialog.view = &view;
        dialog.folder = folder.string();
        dialog.fileName = "take.wav";
        CUiHooks hooks;
        hooks.browseForFolder = [this](void*, std::string& path, const std::string& title) {
            browseTitles.push_back(title);
            // An empty chosen acts as a cancelled chooser and leaves the path as it was.
            if (chosen.empty())
                return false;
            path = chosen;
            return true;
        };
        installUiHooks(hooks);
    }
    ~DlgRecorderEndTest() override {
        // The hook holds a pointer to this fixture, so it has to go before the fixture does.
        installUiHooks({});
        audio::freeOutput();
    }

    // The name edit's commit, as the edit sends it; the text it shows afterwards.
    std::string commitName(const std::string& typed) {
        std::string text = typed;
        // The dialog can change the text through the pointer, which is how a refused name is put
        // back. The message is sent and not posted, so the local string is still there while it is
        // handled.
        dialog.SendMessage(UWM_VALUE_COMMITTED, reinterpret_cast<WPARAM>(&text),
                           reinterpret_cast<LPARAM>(dialog.GetDlgItem(IDC_RECORDER_END_NAME)));
        return text;
    }
    std::string playText() {
        return dialog.GetDlgItem(IDC_RECORDER_END_PLAY)->GetWindowTextString();
    }

    // Declared before the dialog, which is built on steps.owner.
    CModalSteps steps;
    CStubView view;
    CDlgRecorderEnd dialog{&steps.owner};
    fs::path folder;
    std::string original;
    std::string chosen;
    std::vector<std::string> browseTitles;
};

TEST_F(DlgRecorderEndTest, RenameTakesOnlyAFreePlainName) {
    // Stands in the way of the "taken" case and has to keep its content through all the cases.
    std::ofstream(folder / "taken.wav") << "another take";
    struct Case {
        const char* typed;
        const char* shown;    // what the edit shows afterwards
        const char* fileName; // the recording's name afterwards
    };
    // The edit shows the name without its extension, which a rename keeps. The first case types
    // the present name again, so the file that already has that name is the recording itself. The
    // refused names are one in use, one with a slash, the two dot names, an empty one and one with
    // a tab; the last case shows that characters beyond ASCII are accepted.
    const Case cases[] = {
        {"take", "take", "take.wav"},
        {"taken", "take", "take.wav"},
        {"a/b", "take", "take.wav"},
        {"..", "take", "take.wav"},
        {"", "take", "take.wav"},
        {".", "take", "take.wav"},
        {"voice\ttake", "take", "take.wav"},
        {"Stimme – zwei", "Stimme – zwei", "Stimme – zwei.wav"},
    };
    steps.then([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            EXPECT_EQ(commitName(c.typed), c.shown);
            EXPECT_EQ(dialog.fileName, c.fileName);
            EXPECT_EQ(readFile(folder / dialog.fileName), original);
            EXPECT_EQ(readFile(folder / "taken.wav"), "another take");
            // True only after an accepted rename: the old name must be gone, and the file gets it
            // back because each case expects to start from take.wav.
            if (dialog.fileName != "take.wav") {
                EXPECT_FALSE(fs::exists(folder / "take.wav"));
                commitName("take"); // back for the next case
            }
        }
        // The slash in "a/b" must not have led to a new folder here or to a file outside the
        // recording's folder.
        EXPECT_FALSE(fs::exists(folder / "a"));
        EXPECT_FALSE(fs::exists(folder.parent_path() / "b"));
    });
    steps.run(dialog);
}

TEST_F(DlgRecorderEndTest, PlayTogglesAndStopsByItselfAtTheEnd) {
    steps.clickItem(dialog, IDC_RECORDER_END_PLAY);
    steps.then([&] {
        EXPECT_TRUE(dialog.isPlaying());
        EXPECT_EQ(playText(), "Stop");
    });
    steps.clickItem(dialog, IDC_RECORDER_END_PLAY);
    steps.then([&] {
        EXPECT_FALSE(dialog.isPlaying());
        EXPECT_EQ(playText(), "Play");
    });
    steps.clickItem(dialog, IDC_RECORDER_END_PLAY);
    // The file lasts 500 ms. At 490 ms it must still play, and at 510 ms the dialog must have
    // noticed the end and set the button back without a click.
    steps.advance(490);
    steps.then([&] { EXPECT_TRUE(dialog.isPlaying()); });
    steps.advance(20);
    steps.then([&] {
        EXPECT_FALSE(dialog.isPlaying());
        EXPECT_EQ(playText(), "Play");
    });
    steps.run(dialog);
}

TEST_F(DlgRecorderEndTest, MoveNeverReplacesAndKeepsTheSourceOnFailure) {
    struct shmFolder {
        // On Linux this is normally a file system of its own in memory, where a plain rename from
        // the scratch folder can't reach, so the move has to get the content across another way.
        // The process id keeps test runs apart.
        fs::path path = fs::path("/dev/shm") / ("orven-end-" + std::to_string(::getpid()));
        shmFolder() { fs::create_directories(path); }
        ~shmFolder() { fs::remove_all(path); }
    } shm;
    const fs::path other = testsupport::freshFolder("end-other");
    const fs::path taken = testsupport::freshFolder("end-taken");
    std::ofstream(taken / "take.wav") << "another take";
    struct Case {
        fs::path target;
        bool moved;
    };
    // The cases build on each other: the refused move leaves the file in its folder, the second
    // takes it to other, and the third takes it from there to shm.
    const std::vector<Case> cases = {{taken, false}, {other, true}, {shm.path, true}};
    for (const Case& c : cases) {
        // The step runs later, inside steps.run, so it carries its own copy of the target and sets
        // chosen just before the click that uses it.
        steps.then([this, target = c.target] { chosen = target.string(); });
        steps.clickItem(dialog, IDC_RECORDER_END_MOVE);
        steps.answerBox();
    }
    steps.run(dialog);

    ASSERT_EQ(steps.shown.size(), 3u);
    EXPECT_EQ(steps.shown[0].title, "End of Recording");
    EXPECT_EQ(steps.shown[0].text, "Failed to move the sound file.");
    // rfind with position 0 matches only at the start, so the details may go on after this
    // sentence.
    EXPECT_EQ(steps.shown[0].details.rfind("Please check if a file with the same name already "
                                           "exists in the target folder.",
                                           0),
              0u);
    EXPECT_EQ(readFile(taken / "take.wav"), "another take");
    EXPECT_EQ(steps.shown[1].text, "The file was moved successfully.");
    EXPECT_EQ(steps.shown[2].text, "The file was moved successfully.");
    // The file has arrived whole after two moves, and the checks below show that neither earlier
    // place kept a copy.
    EXPECT_EQ(readFile(shm.path / "take.wav"), original);
    EXPECT_FALSE(fs::exists(folder / "take.wav"));
    EXPECT_FALSE(fs::exists(other / "take.wav"));
    EXPECT_EQ(dialog.folder, shm.path.string());
    EXPECT_EQ(browseTitles, std::vector<std::string>(3, "Select destination folder"));
}

TEST_F(DlgRecorderEndTest, MoveIntoItsOwnFolderOrACancelledChoiceChangesNothing) {
    struct Case {
        const char* what;
        std::string target; // empty: the chooser is cancelled
    };
    // Compared as plain text, the spelling with the slash would look like a different folder,
    // although the file is already there.
    const Case cases[] = {{"the file's own folder", folder.string()},
                          {"its own folder spelt with a trailing slash", folder.string() + "/"},
                          {"chooser cancelled", ""}};
    for (const Case& c : cases) {
        steps.then([this, target = c.target] { chosen = target; });
        steps.clickItem(dialog, IDC_RECORDER_END_MOVE);
        steps.then([this, what = c.what] {
            // The dialog is still the active window, so neither a success nor a failure box has
            // opened over it.
            EXPECT_EQ(steps.active(), &dialog) << what << ": no message box";
            EXPECT_EQ(dialog.folder, folder.string()) << what;
            EXPECT_EQ(readFile(folder / "take.wav"), original) << what;
        });
    }
    steps.run(dialog);
    EXPECT_TRUE(steps.shown.empty());
    // The chooser was opened each time, so it was the answer that led to nothing and not a click
    // that went astray.
    EXPECT_EQ(browseTitles, std::vector<std::string>(3, "Select destination folder"));
}

TEST_F(DlgRecorderEndTest, RowsHandTheFileToTheViewAndCloseAsTheyShould) {
    struct Case {
        int row;
        LRESULT answer;
        WPARAM action; // -1: none goes to the view
        bool closes;
    };
    // A refusal by the view keeps the window open for the segment row but not for the external
    // track row. The edit row sends action 0 and leaves the window open, and the last two rows
    // send the view nothing.
    const Case cases[] = {
        {CDlgRecorderEnd::kEdit, 0, 0, false},
        {CDlgRecorderEnd::kAddToSegment, kRecordingActionRefused, 2, false},
        {CDlgRecorderEnd::kAddToSegment, 0, 2, true},
        {CDlgRecorderEnd::kAddVoiceTrack, 0, 3, true},
        {CDlgRecorderEnd::kAddExternalTrack, kRecordingActionRefused, 4, true},
        {CDlgRecorderEnd::kOpenFolder, 0, WPARAM(-1), false},
        {CDlgRecorderEnd::kFinish, 0, WPARAM(-1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Each case gets a dialog of its own, because some of the rows close it.
        CDlgRecorderEnd end(&steps.owner);
        end.view = &view;
        end.folder = folder.string();
        end.fileName = "take.wav";
        view.actions.clear();
        view.paths.clear();
        view.actionAnswer = c.answer;
        // Playback is started first, so that the step can show the row ends it.
        steps.clickItem(end, IDC_RECORDER_END_PLAY);
        steps.then([&] {
            EXPECT_TRUE(end.isPlaying());
            end.SendMessage(UWM_COMMAND_ROW, static_cast<WPARAM>(c.row));
            EXPECT_FALSE(end.isPlaying()); // stopped before the action
        });
        const std::intptr_t result = steps.run(end);
        EXPECT_EQ(result != -2, c.closes);
        if (c.action == WPARAM(-1)) {
            EXPECT_TRUE(view.actions.empty());
        } else {
            EXPECT_EQ(view.actions, std::vector<WPARAM>{c.action});
            EXPECT_EQ(view.paths, std::vector<std::string>{(folder / "take.wav").string()});
        }
        // None of these rows removes the recording, whether or not the window closes.
        EXPECT_TRUE(fs::exists(folder / "take.wav"));
    }
}

// The containing folder shows the file; a folder the desktop could not open is named.
TEST_F(DlgRecorderEndTest, OpenFolderShowsTheFileOrNamesTheFolder) {
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opened" : "not opened");
        // The harness and its desktop fake serve both rounds, so what the first one left is
        // cleared.
        steps.shown.clear();
        steps.host.fakes.desktop->shownFiles.clear();
        steps.host.fakes.desktop->succeed = opens;
        CDlgRecorderEnd end(&steps.owner);
        end.view = &view;
        end.folder = folder.string();
        end.fileName = "take.wav";
        steps.then([&] {
            end.SendMessage(UWM_COMMAND_ROW, static_cast<WPARAM>(CDlgRecorderEnd::kOpenFolder));
        });
        // Waits for a box in both rounds. When none comes, the harness notes "(no message box)",
        // which is what the opened round expects.
        steps.answerBox();
        EXPECT_EQ(steps.run(end), -2) << "the window stays open";
        EXPECT_EQ(steps.host.fakes.desktop->shownFiles,
                  std::vector<std::string>{(folder / "take.wav").string()});
        ASSERT_EQ(steps.shown.size(), 1u);
        if (opens) {
            EXPECT_EQ(steps.shown[0].title, "(no message box)");
        } else {
            EXPECT_EQ(steps.shown[0].text, "Failed to open the folder.");
            EXPECT_EQ(steps.shown[0].details, folder.string());
        }
    }
    steps.host.fakes.desktop->succeed = true;
}

TEST_F(DlgRecorderEndTest, DeleteRemovesTheFileAndSaysSo) {
    // The row deletes without asking first: the one box that follows only reports it, and the
    // window then closes.
    steps.then([&] { dialog.SendMessage(UWM_COMMAND_ROW, CDlgRecorderEnd::kDelete); });
    steps.answerBox();
    EXPECT_NE(steps.run(dialog), -2);
    EXPECT_FALSE(fs::exists(folder / "take.wav"));
    ASSERT_EQ(steps.shown.size(), 1u);
    EXPECT_EQ(steps.shown[0].text, "Recorded file was deleted.");
}

} // namespace
