/*
 * Runs the recorder window against a private sound server and checks its states, the script's
 * scrolling, the controls and the failure paths. A test queues clicks, keys, time and checks as
 * steps, and run shows the dialog and works through them, so nothing in a step happens before run
 * is called. SetUp builds a new sink, dialog and output path, and tests with several rounds call
 * it again for each one. The sink list's lock spans the time from SetUp to the first step, by
 * which the dialog has opened its device.
 */
#include "tools/recorder/DlgRecorder.h"

#include "res/RecorderDialogTemplates.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/engine/CollectedMessages.h"
#include "tools/recorder/DlgCountdown.h"
#include "tools/recorder/DlgRecorderEnd.h"
#include "tools/recorder/RecorderScript.h"
#include "tools/recorder/tests/RecorderDialogHarness.h"
#include "tools/recorder/tests/RecordingSink.h"
#include "ui/Theme.h"

#include "platform/window/ComboBox.h"
#include "platform/window/Edit.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

using State = CDlgRecorder::State;
namespace fs = std::filesystem;

namespace {

// The recorder over a private sink with a stub view, recording to a fixed path in the
// test's folder without the end dialog unless a test asks for it.
class DlgRecorderTest : public testing::Test {
protected:
    void SetUp() override {
        if (!RecordingSink::haveServer())
            GTEST_SKIP() << "needs the private sound server of ./test.sh";
        // Tests also call SetUp between rounds, so the last round's objects are dropped first, the
        // dialog before the sink because it points to the sink's options.
        lock_.reset();
        dialog.reset();
        sink_.reset();
        sink_ = std::make_unique<RecordingSink>(
            testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(sink_->ready());
        path = (testsupport::freshFolder("dialog") / "take.wav").string();
        dialog = std::make_unique<CDlgRecorder>(&steps.owner);
        dialog->view = &view;
        dialog->setup(&sink_->options, nullptr, path, "", true);
        lock_ = std::make_unique<SinkListLock>();
        // Queued here so that it comes before the steps a test adds.
        steps.then([this] { lock_.reset(); });
    }

    // The device is looked up under the sink list's lock, which the first step lets go:
    // the dialog has opened it by then.
    std::intptr_t run() {
        sink_->refresh();
        const std::intptr_t result = steps.run(*dialog);
        // Covers a dialog that ends before its first step, which would otherwise leave the lock
        // held. After a normal run the pointer is already empty and this does nothing.
        lock_.reset();
        return result;
    }

    CAudioOptions& options() { return sink_->options; }

    void setScript(const std::string& text) {
        // Captures the text by value, because the step runs long after setScript has returned.
        steps.then([this, text] { dialog->GetDlgItem(IDC_RECORDER_SCRIPT)->SetWindowText(text); });
    }
    void chooseSpeed(int index) {
        steps.then([this, index] {
            static_cast<CComboBox*>(dialog->GetDlgItem(IDC_RECORDER_SPEED))->SetCurSel(index);
            // SetCurSel sends no notification, as with a Windows combo box, so the dialog is told
            // of the change by hand.
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECORDER_SPEED, CBN_SELCHANGE), 0);
        });
    }
    // Record, then the countdown runs out.
    void record() {
        steps.clickItem(*dialog, IDC_RECORDER_RECORD);
        // The countdown starts at 3 and loses one each second, so 3000 ms bring it to its end.
        steps.advance(3000);
    }
    // Enter outside the script box, which takes it as a new line.
    void enter() {
        steps.then([this] { dialog->SendMessage(WM_COMMAND, IDOK); });
    }
    void expectState(State state, const char* where) {
        steps.then([this, state, where] { EXPECT_EQ(dialog->getState(), state) << where; });
    }

    // Declared before the dialog and so destroyed after it, since the dialog uses the sink's
    // options. The lock is declared last and goes first.
    std::unique_ptr<RecordingSink> sink_;
    CModalSteps steps;
    CStubView view;
    std::string path;
    std::unique_ptr<CDlgRecorder> dialog;
    std::unique_ptr<SinkListLock> lock_;
};

TEST_F(DlgRecorderTest, ACancelledCountdownStartsNothingAndEnterEndsItAtOnce) {
    enum class Answer { click, escape, enter };
    struct Case {
        Answer answer;
        bool fromPaused;
        State after;
    };
    // A cancelled countdown leads back to the state it was opened from, Ready or Paused. Enter
    // skips the remaining seconds and records from either one.
    const Case cases[] = {
        {Answer::click, false, State::Ready},     {Answer::escape, false, State::Ready},
        {Answer::click, true, State::Paused},     {Answer::escape, true, State::Paused},
        {Answer::enter, false, State::Recording}, {Answer::enter, true, State::Recording}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.answer) << (c.fromPaused ? " paused" : ""));
        SetUp();
        // An ASSERT inside SetUp returns from SetUp alone, so the loop has to look for the failure
        // and stop itself.
        if (HasFatalFailure())
            return;
        if (c.fromPaused) {
            // Reaches Paused the usual way, with a full countdown and then Pause. The click on
            // Record below then opens a second countdown.
            record();
            steps.clickItem(*dialog, IDC_RECORDER_PAUSE);
        }
        steps.clickItem(*dialog, IDC_RECORDER_RECORD);
        steps.then([this, c] {
            // The countdown has to be the active window by now; the cast gives null for any other.
            auto* countdown = dynamic_cast<CDlgCountdown*>(steps.active());
            ASSERT_NE(countdown, nullptr);
            steps.host.advance(1000);
            EXPECT_EQ(countdown->getCounter(), 2);
            if (c.answer == Answer::click) {
                CRect rect;
                countdown->GetWindowRect(&rect);
                steps.host.click(rect.CenterPoint());
            } else {
                steps.host.key(c.answer == Answer::escape ? VK_ESCAPE : VK_RETURN);
            }
        });
        expectState(c.after, "after the countdown");
        steps.then([this, c] {
            // Nothing is named before a recording starts; its file only once complete.
            EXPECT_EQ(dialog->getFullPath().empty(), c.after == State::Ready && !c.fromPaused);
            EXPECT_TRUE(fs::is_empty(fs::path(path).parent_path()));
            // The worker's recording flag stays set through a pause, which only stops the
            // queueing, so Paused counts as recording here.
            EXPECT_TRUE(dialog->worker().isRecording() == (c.after != State::Ready));
        });
        run();
        TearDown();
    }
}

// 600 characters at 10 a second: 60 s of recording time, the paused 20 s not counted.
TEST_F(DlgRecorderTest, AnAutoScrolledScriptStopsItselfWhenReadAndWritesTheSlot) {
    std::string slot = "the segment's old script";
    // Called again to hand over a script slot, which the fixture leaves out. The slot has to keep
    // its old text while the window is open and get the edited text when it closes with IDOK.
    dialog->setup(&options(), &slot, path, "", true);
    const std::string script(600, 'a');
    setScript(script);
    chooseSpeed(4);
    record();
    steps.advance(30000);
    steps.clickItem(*dialog, IDC_RECORDER_PAUSE);
    steps.advance(20000);
    setScript(script + "b"); // edited while paused: 60.1 s from now on
    steps.then([&] { EXPECT_EQ(slot, "the segment's old script"); });
    // Going on from a pause runs the countdown again, and its 3 s don't count as recorded time
    // either.
    record();
    // 30 s before the pause and 29.95 s after it make 59.95 s, short of the 60.1 s that 601
    // characters need. The 200 ms that follow bring it to 60.15 s.
    steps.advance(29950);
    expectState(State::Recording, "before the end");
    steps.then([&] { EXPECT_NEAR(dialog->getRecordedSeconds(), 59.95, 0.06); });
    steps.advance(200);
    // No step clicks Stop, so this IDOK comes from the script running out.
    EXPECT_EQ(run(), IDOK);
    EXPECT_EQ(slot, script + "b");
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(DlgRecorderTest, AnEmptyScriptNeverEndsTheRecordingByItself) {
    chooseSpeed(4);
    record();
    steps.advance(10000);
    expectState(State::Recording, "after 10 s");
    // An empty script has a duration of 0 even with a speed chosen. That has to mean there is no
    // end to wait for, not that the end is already reached.
    steps.then([&] { EXPECT_EQ(dialog->getScrollDuration(), 0.0); });
    steps.clickItem(*dialog, IDC_RECORDER_STOP);
    EXPECT_EQ(run(), IDOK);
}

TEST_F(DlgRecorderTest, TransportMessagesGoToTheViewOnlyWithSessionPlayback) {
    for (bool session : {false, true}) {
        SCOPED_TRACE(session);
        SetUp();
        if (HasFatalFailure())
            return;
        // The button labelled "Session Off" is the one to click to get session playback; without
        // the click the view receives nothing.
        if (session)
            steps.clickItem(*dialog, IDC_RECORDER_SESSION_OFF);
        record();
        steps.clickItem(*dialog, IDC_RECORDER_PAUSE);
        record();
        steps.clickItem(*dialog, IDC_RECORDER_STOP);
        EXPECT_EQ(run(), IDOK);
        // Record, Pause, Record again and Stop give one message each, in this order. Going on
        // after a pause sends UWM_REPLAY and not a second UWM_PLAY.
        const std::vector<UINT> all = {UWM_PLAY, UWM_PAUSE, UWM_REPLAY, UWM_STOP};
        EXPECT_EQ(view.transport(), session ? all : std::vector<UINT>{});
        TearDown();
        // SetUp does not rebuild the view, so each round's messages are cleared by hand.
        view.messages.clear();
    }
}

TEST_F(DlgRecorderTest, TheHighlightCoversWholeCharacters) {
    std::string script;
    // Each round adds 12 characters in 22 bytes, with one, two and three bytes to a character.
    // Byte and character positions soon drift apart, and taking one for the other would cut a
    // character in two.
    for (int i = 0; i < 20; ++i)
        script += "Grüße – 日本語 ";
    setScript(script);
    chooseSpeed(7);
    record();
    for (int step = 0; step < 12; ++step) {
        steps.advance(1250);
        steps.then([&] {
            auto* box = static_cast<CEdit*>(dialog->GetDlgItem(IDC_RECORDER_SCRIPT));
            int start = 0, end = 0;
            box->GetSel(start, end);
            const int read = dialog->getReadPosition(), last = dialog->getHighlightEnd();
            // An empty highlight would let the comparisons below pass without testing anything.
            ASSERT_GT(last, read);
            // The box gives its selection in bytes and the dialog its positions in characters, so
            // the read position is converted before the two are compared.
            EXPECT_EQ(start, recorder_script::byteOffsetOfCharacter(script, read));
            EXPECT_EQ(script.substr(start, end - start),
                      recorder_script::charactersFrom(script, read, last - read));
        });
    }
    steps.clickItem(*dialog, IDC_RECORDER_STOP);
    run();
}

TEST_F(DlgRecorderTest, PasteTextPutsTheClipboardAtTheCaretOnlyWhileReady) {
    struct Case {
        const char* what;
        int selStart, selEnd; // byte offsets in "Hello world"
        bool clipboardHasText;
        const char* clipboard;
        const char* expected;
    };
    // In "Hello world" byte 5 is the end of "Hello", 6 to 11 is "world" and 0 to 11 is everything.
    // The last case selects "Hello" with nothing to paste, so it would show a command that removed
    // the selection first.
    const Case cases[] = {
        {"at the caret", 5, 5, true, ",", "Hello, world"},
        {"over the selection", 6, 11, true, "Grüße – 日本", "Hello Grüße – 日本"},
        {"over everything", 0, 11, true, "a\r\nb", "a\r\nb"},
        {"an empty clipboard keeps the script", 0, 5, false, "unused", "Hello world"},
    };
    // Looked up at each call, because the controls exist only once the dialog runs.
    auto box = [this] { return static_cast<CEdit*>(dialog->GetDlgItem(IDC_RECORDER_SCRIPT)); };
    auto& clipboard = *steps.host.fakes.clipboard;
    for (const Case& c : cases) {
        steps.then([&, c] {
            box()->SetWindowText("Hello world");
            box()->SetFocus();
            box()->SetSel(c.selStart, c.selEnd);
            // The text is set even when hasText is false, so a dialog that ignored the flag would
            // put "unused" into the box.
            clipboard.text = c.clipboard;
            clipboard.hasText = c.clipboardHasText;
        });
        steps.clickItem(*dialog, IDC_RECORDER_PASTE);
        steps.then([&, c] { EXPECT_EQ(box()->GetWindowTextString(), c.expected) << c.what; });
    }
    // While recording the command changes nothing, though the clipboard holds text.
    steps.then([&] {
        box()->SetWindowText(std::string(200, 's'));
        clipboard.text = "pasted";
        clipboard.hasText = true;
    });
    record();
    steps.then([&] {
        box()->SetSel(0, 0);
        // Sent straight to the dialog because the button is disabled while recording. A click
        // would stop at the button and say nothing about the command itself.
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECORDER_PASTE, BN_CLICKED), 0);
        EXPECT_EQ(box()->GetWindowTextString(), std::string(200, 's'));
    });
    steps.clickItem(*dialog, IDC_RECORDER_STOP);
    EXPECT_EQ(run(), IDOK);
}

// 600 characters at 10 a second; with scrolling held for 10 s the recording runs 70 s.
TEST_F(DlgRecorderTest, PauseScrollingHoldsTheTextWhileTheRecordingGoesOn) {
    auto buttonText = [this] {
        return dialog->GetDlgItem(IDC_RECORDER_PAUSE_SCROLLING)->GetWindowTextString();
    };
    // Sends the button's command itself: without auto scroll the button is disabled, and a click
    // would not reach the dialog.
    auto pauseScrolling = [this] {
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECORDER_PAUSE_SCROLLING, BN_CLICKED), 0);
    };
    // Without auto scroll there is nothing to hold.
    steps.then([&] {
        pauseScrolling();
        EXPECT_EQ(buttonText(), "Pause scrolling");
    });
    setScript(std::string(600, 'a'));
    chooseSpeed(4);
    record();
    steps.advance(10000);
    // Lives outside the steps because one of them sets it and later ones compare with it.
    int heldAt = 0;
    steps.then([&] {
        heldAt = dialog->getReadPosition();
        EXPECT_GT(heldAt, 0);
    });
    steps.clickItem(*dialog, IDC_RECORDER_PAUSE_SCROLLING);
    steps.then([&] { EXPECT_EQ(buttonText(), "Resume scrolling"); });
    steps.advance(10000);
    steps.then([&] {
        EXPECT_EQ(dialog->getReadPosition(), heldAt);
        EXPECT_EQ(dialog->getState(), State::Recording);
        // The 10 s on hold still count as recorded, so the time is 20 s while the reading stands
        // where it was after 10 s.
        EXPECT_NEAR(dialog->getRecordedSeconds(), 20.0, 0.06);
    });
    steps.clickItem(*dialog, IDC_RECORDER_PAUSE_SCROLLING);
    steps.then([&] { EXPECT_EQ(buttonText(), "Pause scrolling"); });
    steps.advance(1000);
    steps.then([&] { EXPECT_GT(dialog->getReadPosition(), heldAt); });
    // 10 + 10 + 1 + 48.9 makes 69.9 s of recording, 59.9 s of it scrolled. With 0.1 s of text left
    // it must still record; the next 200 ms go past the end.
    steps.advance(48900);
    expectState(State::Recording, "before the text is read");
    steps.advance(200);
    EXPECT_EQ(run(), IDOK) << "stops itself once the text is read";
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(DlgRecorderTest, TheFontListSetsTheScriptBoxSizeWhileReady) {
    struct Case {
        const char* name;
        int points;
    };
    const Case cases[] = {{"Smallest Font Size", 12},
                          {"Small Font Size", 14},
                          {"Medium Font Size", 16},
                          {"Large Font Size", 18},
                          {"Largest Font Size", 20}};
    auto list = [this] { return static_cast<CComboBox*>(dialog->GetDlgItem(IDC_RECORDER_FONT)); };
    auto boxHeight = [this] {
        LOGFONT font{};
        dialog->GetDlgItem(IDC_RECORDER_SCRIPT)->GetFont()->GetLogFont(&font);
        // lfHeight is negative when it gives the height of the characters, so the sign is turned.
        return -font.lfHeight;
    };
    // The expected height is the points times the screen's scale, cut to whole pixels: 16 points
    // at a scale of 1.5 are 24.
    auto pixels = [](int points) { return static_cast<int>(g_dpiScale * points); };
    auto choose = [&](int index) {
        list()->SetCurSel(index);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECORDER_FONT, CBN_SELCHANGE), 0);
    };
    steps.then([&] {
        // Fatal, because the loop below reads the list by index up to 4.
        ASSERT_EQ(list()->GetCount(), 5);
        EXPECT_EQ(list()->GetCurSel(), 2);
        EXPECT_EQ(boxHeight(), pixels(16)) << "medium at first";
        // Goes down to index 0, so the box is left at 12 points. The attempt to choose 20 points
        // while recording is then measured against that size.
        for (int i = 4; i >= 0; --i) {
            std::string name;
            list()->GetLBText(i, name);
            EXPECT_EQ(name, cases[i].name);
            choose(i);
            EXPECT_EQ(boxHeight(), pixels(cases[i].points)) << cases[i].name;
        }
    });
    setScript(std::string(300, 'f'));
    record();
    steps.then([&] {
        // The message is sent although the list is disabled by now, so the dialog itself has to
        // turn the choice down.
        choose(4);
        EXPECT_EQ(boxHeight(), pixels(12)) << "kept while recording";
    });
    steps.clickItem(*dialog, IDC_RECORDER_STOP);
    EXPECT_EQ(run(), IDOK);
}

// Each button of the top band shows its label whole, in the labels' font, within its width.
TEST_F(DlgRecorderTest, EveryButtonLabelFitsItsButton) {
    const std::pair<int, const char*> labels[] = {
        {IDC_RECORDER_RECORD, "Record"},
        {IDC_RECORDER_PAUSE, "Pause"},
        {IDC_RECORDER_STOP, "Stop"},
        {IDC_RECORDER_SESSION_ON, "Session On"},
        {IDC_RECORDER_SESSION_OFF, "Session Off"},
        {IDC_RECORDER_VOICE_ON, "Voice On"},
        {IDC_RECORDER_VOICE_OFF, "Voice Off"},
    };
    std::vector<int> widths;
    // The rectangles are taken while the window is open; the labels can be measured after it has
    // closed.
    steps.then([&] {
        for (const auto& label : labels) {
            CRect rect;
            dialog->GetDlgItem(label.first)->GetWindowRect(&rect);
            widths.push_back(rect.Width());
        }
    });
    run();
    CFont font;
    // Has to be the font the buttons draw their labels in, or the widths compared below would not
    // belong together.
    createUiFont(font, kUiFontSize - 1, false);
    CDC dc;
    dc.SelectObject(&font);
    // If the step had not run, widths would be empty and the loop would pass without checking a
    // label.
    ASSERT_EQ(widths.size(), std::size(labels));
    for (std::size_t i = 0; i < widths.size(); ++i)
        EXPECT_LE(dc.GetTextExtent(labels[i].second).cx, widths[i]) << labels[i].second;
}

// What recording disables looks other than it did while ready; what stays enabled does not.
TEST_F(DlgRecorderTest, ControlsDisabledWhileRecordingLookDisabled) {
    // The flag says whether the look has to change. The help button stays enabled and must look
    // the same, which shows that the comparison does not find differences everywhere.
    const std::pair<int, bool> controls[] = {
        {IDC_RECORDER_SESSION_OFF, true}, {IDC_RECORDER_VOICE_OFF, true},
        {IDC_RECORDER_PASTE, true},       {IDC_RECORDER_SPEED, true},
        {IDC_RECORDER_FONT, true},        {IDC_RECORDER_HELP, false},
    };
    auto look = [this](int id) {
        CRect rect;
        dialog->GetDlgItem(id)->GetWindowRect(&rect);
        // GetWindowRect gives screen coordinates, while the pixels are read from the dialog's own
        // area.
        dialog->ScreenToClient(&rect);
        std::vector<COLORREF> pixels;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                pixels.push_back(steps.host.pixel(dialog->m_hWnd, x, y));
        return pixels;
    };
    std::vector<std::vector<COLORREF>> ready, recording;
    steps.then([&] {
        for (const auto& control : controls)
            ready.push_back(look(control.first));
    });
    record();
    steps.then([&] {
        for (const auto& control : controls)
            recording.push_back(look(control.first));
    });
    steps.clickItem(*dialog, IDC_RECORDER_STOP);
    run();
    ASSERT_EQ(ready.size(), std::size(controls));
    ASSERT_EQ(recording.size(), std::size(controls));
    // A single changed pixel is enough to count as a different look.
    for (std::size_t i = 0; i < ready.size(); ++i)
        EXPECT_EQ(ready[i] != recording[i], controls[i].second) << controls[i].first;
}

TEST_F(DlgRecorderTest, ControlsAreEnabledByState) {
    const int ids[] = {
        IDC_RECORDER_RECORD,      IDC_RECORDER_STOP,      IDC_RECORDER_PAUSE,
        IDC_RECORDER_SESSION_OFF, IDC_RECORDER_VOICE_OFF, IDC_RECORDER_PASTE,
        IDC_RECORDER_SPEED,       IDC_RECORDER_FONT,      IDC_RECORDER_PAUSE_SCROLLING};
    struct Row {
        const char* state;
        bool enabled[9];
    };
    // The columns follow the order of ids. Record is enabled when paused too, since it also
    // resumes, and the last column depends on auto scroll being chosen.
    const Row rows[] = {
        {"ready", {true, false, false, true, true, true, true, true, false}},
        {"ready, auto scroll", {true, false, false, true, true, true, true, true, true}},
        {"recording", {false, true, true, false, false, false, false, false, true}},
        {"paused", {true, true, false, false, false, false, false, false, true}},
    };
    auto check = [&](const Row& row) {
        steps.then([&, row] {
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(bool(dialog->GetDlgItem(ids[i])->IsWindowEnabled()), row.enabled[i])
                    << row.state << ", control " << ids[i];
        });
    };
    check(rows[0]);
    // Any speed but 0 turns auto scroll on, which has to enable the pause scrolling button before
    // a recording starts.
    chooseSpeed(2);
    check(rows[1]);
    // 400 characters at speed 2, which is 6 a second, last about 67 s, so the recording can't end
    // by itself before the last check.
    setScript(std::string(400, 'x'));
    record();
    check(rows[2]);
    steps.clickItem(*dialog, IDC_RECORDER_PAUSE);
    check(rows[3]);
    steps.clickItem(*dialog, IDC_RECORDER_STOP);
    run();
}

TEST_F(DlgRecorderTest, EscapeEnterAndTheCloseBoxWaitWhileRecording) {
    record();
    // Escape, Enter and the close box are tried one after another on the same recording, and the
    // one state check after them covers all three.
    steps.key(VK_ESCAPE);
    enter();
    steps.then([&] { dialog->SendMessage(WM_CLOSE); });
    expectState(State::Recording, "after the keys and the close box");
    steps.clickItem(*dialog, IDC_RECORDER_STOP);
    EXPECT_EQ(run(), IDOK);
    EXPECT_TRUE(fs::exists(path));

    // While ready the same two keys do close the window. Enter then gives IDCANCEL like Escape,
    // since nothing was recorded.
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        SetUp();
        if (HasFatalFailure())
            return;
        if (escape)
            steps.key(VK_ESCAPE);
        else
            enter();
        EXPECT_EQ(run(), IDCANCEL);
        EXPECT_FALSE(fs::exists(path));
        TearDown();
    }
}

TEST_F(DlgRecorderTest, TheEndDialogFollowsAStopWithoutAFixedPath) {
    // Without a "FolderRecording" setting recordings go to the documents folder.
    CCollectedMessages messages;
    // A scratch home keeps the default folder, and the recording that goes there, out of the
    // user's own documents.
    const std::string folder = testsupport::useScratchHome() + "/Documents/ORVEN Studio";
    // With an empty path the dialog names the file itself, starting from "Untitled", and opens the
    // end dialog after Stop.
    dialog->setup(&options(), nullptr, {}, "Untitled", false);
    record();
    steps.advance(1000);
    steps.clickItem(*dialog, IDC_RECORDER_STOP);
    steps.then([&] {
        auto* end = dynamic_cast<CDlgRecorderEnd*>(steps.active());
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->folder, folder);
        EXPECT_EQ(end->folder + "/" + end->fileName, dialog->getFullPath());
        EXPECT_TRUE(fs::exists(dialog->getFullPath()));
        // Checks only how the name begins and leaves the rest of it open.
        EXPECT_EQ(end->fileName.rfind("Untitled - recording ", 0), 0u) << end->fileName;
        // The end dialog runs inside the recorder's own Stop, so it has to be closed before the
        // recorder can return IDOK.
        end->SendMessage(UWM_COMMAND_ROW, CDlgRecorderEnd::kFinish);
    });
    EXPECT_EQ(run(), IDOK);
    // Turns each message collected during the run into a test failure that carries its text.
    for (const auto& message : messages.all())
        ADD_FAILURE() << message.caption << ": " << message.text << " " << message.details;
}

TEST_F(DlgRecorderTest, AFailingDeviceOrEncoderClosesTheRecorderWithItsMessage) {
    CCollectedMessages messages;
    options().recordingDevice = 1000;
    EXPECT_EQ(steps.run(*dialog), IDCANCEL);
    ASSERT_EQ(messages.all().size(), 1u);
    EXPECT_EQ(messages.all()[0].caption, "Recorder");

    // A second collector keeps the encoder's message apart from the device's in the counts.
    CCollectedMessages encoderMessages;
    // Builds a new sink with new options, so the device index set above no longer applies and the
    // recorder gets as far as the encoder.
    SetUp();
    options().exportFormatType = kExportFormatMp3;
    // MP3 ends at 48 kHz, so the encoder can't start at this rate.
    options().qualityType = 5; // 96 kHz
    record();
    EXPECT_EQ(run(), IDCANCEL);
    ASSERT_EQ(encoderMessages.all().size(), 1u);
    EXPECT_EQ(encoderMessages.all()[0].caption, "File Encoder");
    EXPECT_FALSE(fs::exists(path));
}

// In a child process whose files may not grow past 256 KB: the writer thread's failure
// reaches the window as the "Recording" message, the capture ends, Stop keeps the WAV.
int recordPastTheFileSizeLimit(CModalSteps& steps, CDlgRecorder& dialog, const std::string& path) {
    // A write past the limit raises SIGXFSZ, which ends a process by default. With the signal
    // ignored the write fails with an error instead, and the recorder gets to handle it.
    std::signal(SIGXFSZ, SIG_IGN);
    // Sets the soft and the hard limit alike. They hold for the whole process and an ordinary user
    // can't raise them again, hence the child process.
    rlimit limit{256 * 1024, 256 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 2;
    CCollectedMessages messages;
    bool failed = false;
    bool captureWentOn = false;
    steps.clickItem(dialog, IDC_RECORDER_RECORD);
    steps.advance(3000);
    steps.then([&] {
        // The failure comes from the writer thread, so the step waits for it in real time. After
        // 10 s without one, failed stays false and the function returns 3.
        failed = waitUntil([&] { return dialog.worker().hasFailed(); }, std::chrono::seconds(10));
        steps.host.pump(); // the posted failure opens the message box
    });
    steps.answerBox();
    steps.then([&] {
        // A delivery under way when the write failed may still end its block, later than the
        // box on a loaded machine; no later delivery may queue anything. So the count starts
        // once that block has had time to end.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::uint64_t queued = dialog.worker().getCounters().framesQueued;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // A count that still grows would mean that deliveries go on filling the queue after the
        // failure.
        captureWentOn = dialog.worker().getCounters().framesQueued != queued;
    });
    steps.clickItem(dialog, IDC_RECORDER_STOP);
    // Stop still has to close the window with IDOK after the failure, because the part already
    // written is kept.
    if (steps.run(dialog) != IDOK || !failed)
        return 3;
    if (captureWentOn)
        return 7;
    if (steps.shown.size() != 1 || steps.shown[0].title != "Recording" ||
        steps.shown[0].text != "Failed to write to the recorded sound file." ||
        steps.shown[0].details != "Code = 14")
        return 4;
    testsupport::SoundFile sound = testsupport::readSoundFile(path);
    // At 8 bytes a frame 256 KB have room for at most 32768 frames. More than 0 shows that the
    // file kept is a readable one.
    if (!sound.opened || sound.frames <= 0 || sound.frames > 256 * 1024 / 8)
        return 5;
    // The collector must hold a message as well as the box the window showed; if it is empty the
    // result is 6.
    return messages.all().empty() ? 6 : 0;
}

TEST_F(DlgRecorderTest, AWriteFailureShowsItsMessageAndStopKeepsTheWrittenPart) {
    // This style starts the test program anew for the child and runs this test up to EXPECT_EXIT,
    // instead of forking a process that already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    lock_.reset(); // the child process takes it
    // _Exit skips destructors and exit handlers, so the function's result becomes the exit code.
    // Each failed check has a number of its own, because the code is what the parent process gets
    // to see.
    EXPECT_EXIT(
        {
            sink_->refresh();
            std::_Exit(recordPastTheFileSizeLimit(steps, *dialog, path));
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
