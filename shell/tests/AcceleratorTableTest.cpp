// The main window's keyboard table, and the refusals of the keys that the view maps.
#include "Studio.h"

#include "core/base/Registry.h"
#include "platform/window/Accelerators.h"
#include "res/Accelerators.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using platform::window::kControl;
using platform::window::kShift;

// A top-level window that translates keys by the main table and keeps the commands.
class CommandRecorder : public CWnd {
public:
    // Routes WM_COMMAND to OnCommand, where the translated keys arrive.
    CommandRecorder() { mapHandler<WM_COMMAND>(&CommandRecorder::OnCommand); }
    // Sees a key message before it is dispatched. On a match TranslateAccelerator sends WM_COMMAND
    // to this window and returns nonzero, which marks the message as handled.
    BOOL PreTranslateMessage(MSG* msg) override {
        return TranslateAccelerator(m_hWnd, LoadAccelerators(IDR_MAINFRAME), msg);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) {
        // The high word of wParam tells where a command came from, so only the low word is
        // compared with the table.
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    std::vector<UINT> commands;
};

} // namespace

// Presses each key of the table once and compares the whole list of commands, so a key that gives
// no command fails just as one that gives two.
TEST(AcceleratorTableTest, EveryKeyGivesItsCommand) {
    struct Row {
        unsigned modifiers;
        UINT key;
        UINT command;
    };
    // Several letters stand here more than once with different modifiers: D gives 32958 alone and
    // 32952 with Ctrl. Such pairs fail if the lookup ignores the modifiers.
    const Row rows[] = {
        {kControl, 'N', 57600},
        {kControl, 'O', 57601},
        {kControl, 'S', 57603},
        {kControl, 'C', 57634},
        {kControl, 'V', 57637},
        {kControl, 'D', 32952},
        {0, 'A', 32961},
        {0, 'T', 32956},
        {0, 'X', 32960},
        {0, 'D', 32958},
        {kControl, 'X', 33029},
        {0, 'N', 33010},
        {0, 'C', 33012},
        {kShift, 'L', 32995},
        {kShift, 'R', 32996},
        {kShift, 'M', 32997},
        {0, 'I', 33014},
        {0, 'O', 33015},
        {0, 'E', 33030},
        {0, 'P', 32963},
        {0, VK_SPACE, 32965},
        {0, 'S', 32964},
        {kControl, VK_HOME, 33006},
        {kControl, VK_RIGHT, 33003},
        {kControl, VK_LEFT, 33005},
        {kControl, VK_DOWN, 33009},
        {kControl, VK_UP, 33007},
        {kShift, VK_LEFT, 33022},
        {kShift, VK_RIGHT, 33020},
        {kShift, VK_UP, 33023},
        {kShift, VK_DOWN, 33024},
        {0, 'F', 33028},
        {0, VK_ADD, 33017},
        {0, VK_SUBTRACT, 33019},
        {0, 'V', 33025},
        {0, 'G', 32992},
    };
    platform::testhost::TestHost host;
    // The table must be registered before the first key, since PreTranslateMessage loads it by its
    // id.
    registerMainAccelerators();
    CommandRecorder recorder;
    recorder.CreateEx(0, nullptr, "keys", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0);
    // Key messages go to the window with the focus; without it the recorder would see none of
    // them.
    recorder.SetFocus();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        recorder.commands.clear();
        host.modifiers = row.modifiers;
        host.key(row.key);
        // The host keeps its modifiers until they are changed, so they are reset before the next
        // row.
        host.modifiers = 0;
        EXPECT_EQ(recorder.commands, std::vector<UINT>{row.command});
    }
    // A modifier that no row has gives nothing.
    recorder.commands.clear();
    // P alone gives 32963, so this checks that an extra Ctrl keeps the plain row from matching.
    host.modifiers = kControl;
    host.key('P');
    host.modifiers = 0;
    EXPECT_TRUE(recorder.commands.empty());
    recorder.DestroyWindow();
}

// Ctrl+N, Ctrl+O, Ctrl+S and N wait for playback and for a drag in the tracks pane.
TEST(AcceleratorTableTest, SessionKeysAreRefusedWhilePlayingAndDuringADrag) {
    Studio studio;
    studio.frame->ShowWindow(SW_SHOWMAXIMIZED);
    studio.host.pump();
    // Points the sessions folder at an empty scratch folder, so a save under the title Keys can
    // only show up as Keys.orv there.
    const auto folder = testsupport::freshFolder("sessions/keys");
    regWriteString(RegHive::CurrentUser, "FolderSessions", folder.string());
    COrvenDoc& doc = studio.session();
    studio.addTone(0, 1200);
    doc.setTitle("Keys");
    // The modified flag is the second sign of a save: it must stay set after a refused Ctrl+S and
    // be cleared by the accepted one.
    doc.setSessionModified();
    const auto press = [&](UINT key, unsigned modifiers) {
        studio.host.modifiers = modifiers;
        studio.host.key(key);
        studio.host.modifiers = 0;
    };
    // Presses the four keys and then looks for their traces: a file would come from Ctrl+S, a
    // question to the file chooser from Ctrl+O, and an emptied session from Ctrl+N. The stuckLoops
    // count covers dialogs that would wait for an answer.
    const auto allRefused = [&](const char* state) {
        SCOPED_TRACE(state);
        press('N', kControl);
        press('O', kControl);
        press('S', kControl);
        press('N', 0);
        EXPECT_FALSE(std::filesystem::exists(folder / "Keys.orv"));
        EXPECT_TRUE(studio.host.fakes.fileChooser->asked.empty());
        EXPECT_TRUE(doc.isSessionModified());
        EXPECT_FALSE(doc.isSessionEmpty());
        EXPECT_EQ(studio.host.stuckLoops, 0) << "no dialog opened";
    };

    press('P', 0);
    // The refusals mean something only if playback really started, so a failure here ends the
    // test.
    ASSERT_TRUE(doc.isPlaying);
    allRefused("playing");
    press('S', 0);
    ASSERT_FALSE(doc.isPlaying);

    CRect tracks;
    studio.view->tracksPane().GetWindowRect(&tracks);
    studio.host.moveTo(tracks.CenterPoint());
    // The button stays down until the release below, which keeps the drag running while the keys
    // are pressed.
    studio.host.press();
    ASSERT_TRUE(studio.view->tracksPane().isDragging());
    allRefused("dragging");
    studio.host.release();

    // Stopped and idle, Ctrl+S saves under the title; the main window takes the focus, which
    // its view holds.
    studio.view->tracksPane().SetFocus();
    // The same key that was refused twice now works, which ties the refusals to playback and the
    // drag and not to the setup.
    press('S', kControl);
    EXPECT_TRUE(std::filesystem::exists(folder / "Keys.orv"));
    EXPECT_FALSE(doc.isSessionModified());
    EXPECT_EQ(CWnd::GetFocus(), studio.view);
}

// The track keys: X waits for playback to stop, A (activate all) never waits.
TEST(AcceleratorTableTest, TrackKeysFollowTheirOwnRefusals) {
    Studio studio;
    studio.frame->ShowWindow(SW_SHOWMAXIMIZED);
    studio.host.pump();
    COrvenDoc& doc = studio.session();
    studio.addTone(0, 1200);
    const int tracks = doc.tracks.getCount();
    // With a single track the removal by X could not be told from a refusal.
    ASSERT_GT(tracks, 1);
    // Gives A something to change: its effect is read from this flag being cleared.
    doc.tracks.getTrack(0).mute = true;

    studio.host.key('P');
    ASSERT_TRUE(doc.isPlaying);
    studio.host.key('X');
    EXPECT_EQ(doc.tracks.getCount(), tracks) << "refused while playing";
    studio.host.key('A');
    EXPECT_FALSE(doc.tracks.getTrack(0).mute) << "taken while playing";
    EXPECT_TRUE(doc.isPlaying);
    studio.host.key('S');
    ASSERT_FALSE(doc.isPlaying);

    // The same X that left the count alone during playback now drops the tracks without segments,
    // leaving one.
    studio.host.key('X');
    EXPECT_EQ(doc.tracks.getCount(), 1) << "only the tone's track has a segment";
}
