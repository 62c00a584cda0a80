#include "Studio.h"

#include "res/Resource.h"
#include "shell/SoundEditorCommands.h"
#include "testsupport/AudioFiles.h"
#include "tools/editor/DlgEditor.h"
#include "tools/recorder/DlgRecorder.h"
#include "ui/SoundEditorTrim.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

namespace {

std::string twoSeconds(const std::string& name) {
    return testsupport::makeFixture(name, testsupport::toneGraph(44100, 2, 2.0, 440, 660),
                                    {"-c:a", "pcm_s16le"});
}

CDlgEditor* activeEditor(Studio& studio) {
    return dynamic_cast<CDlgEditor*>(CWnd::FromHandle(studio.host.activeWindow()));
}

// The edit action of the end of a recording opens the recorded file in the editor.
TEST(SoundEditorCommandsTest, TheRecordingsEditActionOpensTheFileInTheEditor) {
    Studio studio;
    const std::string path = twoSeconds("recorded.wav");
    std::string opened, caption;
    studio.host.whenIdle([&] {
        if (CDlgEditor* editor = activeEditor(studio)) {
            opened = editor->model().currentFile().path;
            caption = editor->GetWindowTextString();
            studio.host.key(VK_ESCAPE);
        }
    });
    EXPECT_EQ(studio.view->sendToView(UWM_RECORDING_ACTION, 0, reinterpret_cast<LPARAM>(&path)), 0);
    EXPECT_EQ(opened, path);
    EXPECT_EQ(caption, "Sound Editor");
    // Other actions reach the session: 3 puts the file on a new Voice track.
    const int tracks = studio.view->session().tracks.getCount();
    EXPECT_EQ(studio.view->sendToView(UWM_RECORDING_ACTION, 3, reinterpret_cast<LPARAM>(&path)), 0);
    EXPECT_EQ(studio.view->session().tracks.getCount(), tracks + 1);
    EXPECT_EQ(studio.view->sendToView(UWM_RECORDING_ACTION, 9, reinterpret_cast<LPARAM>(&path)),
              kRecordingActionRefused);
}

// The panel's Trim gets the editor's selection in seconds on OK, and nothing without a file.
TEST(SoundEditorCommandsTest, TheTrimHookRunsTheEditorInTrimMode) {
    Studio studio;
    const std::string path = twoSeconds("trim-hook.wav");
    double start = 0.5, end = 9.0;
    bool trimMode = false;
    studio.host.whenIdle([&] {
        if (CDlgEditor* editor = activeEditor(studio)) {
            trimMode = editor->trimMode;
            studio.host.key(VK_ESCAPE);
        }
    });
    EXPECT_TRUE(trimSoundFile(path, start, end));
    EXPECT_TRUE(trimMode);
    EXPECT_NEAR(start, 0.5, 1e-9);
    EXPECT_NEAR(end, 2.0, 1e-9) << "the range is kept inside the file";

    double missingStart = 1.0, missingEnd = 3.0;
    studio.host.whenIdle([&] {
        if (auto* box =
                dynamic_cast<CUiDialogMessage*>(CWnd::FromHandle(studio.host.activeWindow())))
            box->SendMessage(WM_COMMAND, 1000, 0);
    });
    EXPECT_FALSE(
        trimSoundFile(testsupport::fixturePath("missing-trim.wav"), missingStart, missingEnd));
    EXPECT_EQ(missingStart, 1.0);
    EXPECT_EQ(missingEnd, 3.0);
}

// The editor the view opens records through the script recorder; a recorder closed without
// a take leaves the file as it was.
TEST(SoundEditorCommandsTest, RecordInTheEditorRunsTheScriptRecorderOverIt) {
    Studio studio;
    const std::string path = twoSeconds("record-here.wav");
    bool recorderShown = false;
    std::uint32_t framesAfter = 0;
    bool modifiedAfter = true;
    studio.host.whenIdle([&] {
        if (CDlgEditor* editor = activeEditor(studio))
            editor->PostMessage(WM_COMMAND, ID_EDITOR_RECORD, 0);
    });
    studio.host.whenIdle([&] {
        CWnd* active = CWnd::FromHandle(studio.host.activeWindow());
        if (auto* recorder = dynamic_cast<CDlgRecorder*>(active))
            recorderShown = recorder->GetWindowTextString() == "Script Recorder" &&
                            recorder->GetParent() != studio.view;
        studio.host.key(VK_ESCAPE);
    });
    studio.host.whenIdle([&] {
        if (CDlgEditor* editor = activeEditor(studio)) {
            framesAfter = editor->model().currentFile().frames;
            modifiedAfter = editor->model().isModified();
        }
        studio.host.key(VK_ESCAPE);
    });
    EXPECT_EQ(studio.view->sendToView(UWM_RECORDING_ACTION, 0, reinterpret_cast<LPARAM>(&path)), 0);
    EXPECT_TRUE(recorderShown);
    EXPECT_EQ(framesAfter, 88200u);
    EXPECT_FALSE(modifiedAfter);
}

} // namespace
