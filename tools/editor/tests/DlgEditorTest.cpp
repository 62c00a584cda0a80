/*
 * Drives the editor window through scripted steps and checks what it shows, plays and keeps. Each
 * test fills in the dialog's path, passes run a list of keys, clicks, message answers and
 * functions, and mostly asserts once run has returned. What can be seen only while the window is
 * open is therefore copied into locals by a step and compared later. Some steps write the
 * selection or the view straight into the model to reach a state without pointer moves. The
 * playback tests share a fixture that opens and frees the audio output around them.
 */
#include "EditorWindowHarness.h"

#include "core/base/Folders.h"
#include "core/base/UiHooks.h"
#include "platform/audio/AudioDevices.h"
#include "platform/window/Cursor.h"
#include "res/Resource.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"
#include "tools/editor/EditorViewport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using platform::window::kControl;
using Harness = CEditorWindowHarness;

// The length is in frames: at the default rate 88200 of them last two seconds, which the trim and
// playback tests count on.
std::string soundFile(const std::string& name, std::uint32_t frames, unsigned rate = 44100) {
    return writeFramesWav(name, rate, patternFrames(frames, 11));
}

// A point in the waveform at about fraction x of its width, and the fraction the window
// takes for that pixel.
int waveformPixel(CDlgEditor& editor, double x) {
    // The - 1 puts x = 1 on the last column. The cast drops the fraction, so the pixel may lie
    // slightly left of the x asked for.
    return static_cast<int>(x * (editor.regions().waveform.Width() - 1));
}
double pointerFraction(CDlgEditor& editor, double x) {
    // Tests compare with this value and not with x, because the pixel is already rounded. With
    // both areas 801 wide, x = 0.303 gives pixel 242 and fraction 0.3025.
    return double(waveformPixel(editor, x)) / (editor.regions().ruler.Width() - 1);
}
CPoint waveformPoint(CDlgEditor& editor, double x) {
    const CRect& area = editor.regions().waveform;
    return Harness::screen(
        editor, CPoint(area.left + waveformPixel(editor, x), area.top + area.Height() / 3));
}

// Enter normally presses a dialog's default button and so closes it; here it may only reset the
// zoom. Visibility is read in the step right after the key, since the window is closed in any case
// by the time run returns.
TEST(DlgEditorTest, EnterZoomsToTheWholeFileAndDoesNotClose) {
    Harness run;
    run.dialog->path = soundFile("enter.wav", 44100);
    bool openAfterEnter = false;
    double zoomBefore = 0;
    run.run({run.key(VK_ADD), run.key(VK_ADD),
             [&](CDlgEditor& editor) { zoomBefore = editor.model().currentFile().zoom; },
             run.key(VK_RETURN),
             [&](CDlgEditor& editor) { openAfterEnter = editor.IsWindowVisible() != FALSE; },
             run.key(VK_ESCAPE)});
    // Each VK_ADD doubles the zoom, 1 to 2 to 4. Powers of two are exact in a double, so no
    // tolerance is needed.
    EXPECT_EQ(zoomBefore, 4.0);
    EXPECT_TRUE(openAfterEnter);
    const CEditorFileEntry& entry = run.dialog->model().currentFile();
    EXPECT_EQ(entry.zoom, 1.0);
    EXPECT_EQ(entry.viewStart, 0.0);
    EXPECT_EQ(entry.viewEnd, 1.0);
    EXPECT_EQ(run.result, IDOK) << "a normal close of a loaded file";
    // The file was never modified, so closing must not ask about saving.
    EXPECT_TRUE(run.shown.empty());
}

// The wheel keeps the time under the pointer; zooming in stops once a frame is 6 pixels wide.
TEST(DlgEditorTest, WheelZoomKeepsThePointersTimeAndStopsAtSixPixelsPerFrame) {
    Harness run;
    run.dialog->path = soundFile("wheel.wav", 20000);
    std::vector<std::pair<double, double>> timesUnderPointer;
    double widthAtStop = 0, widthAfterMore = 0;
    int pixels = 0;
    auto wheelAt = [&](double x, int delta, int times) {
        // x, delta and times are copied because the step runs after wheelAt has returned, when
        // references to its parameters would dangle. The captured locals of the test outlive the
        // run.
        return [&, x, delta, times](CDlgEditor& editor) {
            for (int i = 0; i < times; ++i) {
                run.host.moveTo(waveformPoint(editor, x));
                const auto& entry = editor.model().currentFile();
                // The fraction of the pixel really hit, as the window sees it; x itself could
                // differ by part of a pixel and break the tight comparison.
                const double at = pointerFraction(editor, x);
                // entry is a reference into the model, so the same call after the wheel reads the
                // changed view.
                const double before = editor_viewport::timeAt(entry, at);
                run.host.wheel(delta);
                timesUnderPointer.emplace_back(before, editor_viewport::timeAt(entry, at));
            }
        };
    };
    // The 150 turns would multiply the zoom by about 1.6 million, far past what 20000 frames
    // allow, so they are sure to run into the limit. The three later turns test that it holds.
    run.run({wheelAt(0.3, 120, 5), wheelAt(0.5, -120, 2), wheelAt(0.6, 120, 150),
             [&](CDlgEditor& editor) {
                 const auto& entry = editor.model().currentFile();
                 widthAtStop = entry.viewEnd - entry.viewStart;
                 pixels = editor.regions().waveform.Width();
             },
             wheelAt(0.6, 120, 3),
             [&](CDlgEditor& editor) {
                 const auto& entry = editor.model().currentFile();
                 widthAfterMore = entry.viewEnd - entry.viewStart;
             },
             run.key(VK_ESCAPE)});
    // One pair for each turn, including those the limit ignored: 5 + 2 + 150 + 3.
    ASSERT_EQ(timesUnderPointer.size(), 160u);
    // The first seven turns stay clear of the file's edges, where clampView would shift the time
    // under the pointer: they end with a view of about 0.04 to 0.81.
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(timesUnderPointer[i].first, timesUnderPointer[i].second, 1e-12) << i;
    // The view's width is a fraction of the N - 1 steps between frames; the + 1 counts both end
    // frames, as isMaxZoom does.
    const double visibleFrames = widthAtStop * (20000 - 1) + 1;
    // The last accepted turn starts below 6 pixels per frame and adds a tenth, so it ends below
    // about 6.6. The wider bounds leave room for isMaxZoom counting whole frames.
    EXPECT_GE(pixels / visibleFrames, 6.0 * 0.9);
    EXPECT_LE(pixels / visibleFrames, 6.0 * 1.2) << "the zoom stops right at the maximum";
    // A refused turn returns before it touches the view, so the widths are equal to the last bit.
    EXPECT_EQ(widthAfterMore, widthAtStop);
}

// The click lands near the edge and not on it: in a waveform 801 wide, 0.005 is pixel 4. An exact
// match with the view's start therefore shows that the edge catches the pointer, while the click
// in the middle must keep the pointer's own time.
TEST(DlgEditorTest, AClickAtTheLeftEdgeSetsTheCursorToTheViewsStart) {
    Harness run;
    run.dialog->path = soundFile("left-edge.wav", 44100);
    // The last two start unequal, so their comparison fails if the step that sets them never runs.
    double viewStart = -1, atEdge = -1, atMiddle = -1, middleExpected = -2;
    // Zooming and scrolling right move the view's start away from 0; otherwise a click that merely
    // put the cursor at the file's start would pass as well.
    run.run({run.key(VK_ADD), run.key(VK_ADD), run.key(VK_RIGHT),
             [&](CDlgEditor& editor) {
                 viewStart = editor.model().currentFile().viewStart;
                 run.host.click(waveformPoint(editor, 0.005));
                 atEdge = editor.model().currentFile().selectionStart;
                 run.host.click(waveformPoint(editor, 0.5));
                 atMiddle = editor.model().currentFile().selectionStart;
                 middleExpected = editor_viewport::timeAt(editor.model().currentFile(),
                                                          pointerFraction(editor, 0.5));
             },
             run.key(VK_ESCAPE)});
    EXPECT_GT(viewStart, 0.0);
    EXPECT_EQ(atEdge, viewStart);
    EXPECT_DOUBLE_EQ(atMiddle, middleExpected);
}

TEST(DlgEditorTest, DraggingSelectsAndTheOverviewsViewBoxMovesTheView) {
    Harness run;
    run.dialog->path = soundFile("drag.wav", 44100);
    double selectionStart = -1, selectionEnd = -1, viewStartAfterBoxDrag = -1, viewWidth = 0;
    run.run({[&](CDlgEditor& editor) {
                 // Right to left: the selection is ordered when the button is released.
                 run.host.moveTo(waveformPoint(editor, 0.6));
                 run.host.press();
                 run.host.moveTo(waveformPoint(editor, 0.4));
                 run.host.moveTo(waveformPoint(editor, 0.2));
                 run.host.release();
                 // Read after the release, because the order of the two ends is settled only then.
                 selectionStart = editor.model().currentFile().selectionStart;
                 selectionEnd = editor.model().currentFile().selectionEnd;
             },
             run.key(VK_ADD), run.key(VK_ADD),
             [&](CDlgEditor& editor) {
                 const auto& entry = editor.model().currentFile();
                 viewWidth = entry.viewEnd - entry.viewStart;
                 const CRect& strip = editor.regions().overview;
                 const int width = editor.regions().ruler.Width() - 1;
                 // The overview spans the whole file, so the view's fractions turn into pixels
                 // directly. Pressing at the box's centre makes sure that the drag takes hold of
                 // the box.
                 const int boxCentre =
                     static_cast<int>((entry.viewStart + entry.viewEnd) / 2 * width);
                 const int y = strip.top + strip.Height() / 2;
                 run.host.moveTo(Harness::screen(editor, CPoint(boxCentre, y)));
                 run.host.press();
                 run.host.moveTo(Harness::screen(editor, CPoint(boxCentre - width / 10, y)));
                 run.host.release();
                 // entry refers to the model and already shows the moved view.
                 viewStartAfterBoxDrag = entry.viewStart;
             },
             run.key(VK_ESCAPE)});
    // The tolerance takes in the rounding to whole pixels: one pixel of a waveform 801 wide is
    // 0.00125.
    EXPECT_NEAR(selectionStart, 0.2, 0.002);
    EXPECT_NEAR(selectionEnd, 0.6, 0.002);
    EXPECT_NEAR(viewWidth, 0.25, 1e-12);
    // Two doublings about the centre leave the view at 0.375 to 0.625. Dragging the box left by a
    // tenth of the overview takes the start to about 0.275.
    EXPECT_NEAR(viewStartAfterBoxDrag, 0.375 - 0.1, 0.003);
}

// The view box and the selection's edges show their picture cursors; elsewhere the arrow.
TEST(DlgEditorTest, ThePointerShowsWhatADragWouldMove) {
    Harness run;
    run.dialog->path = soundFile("cursors.wav", 44100);
    std::string overBox, overEdge, overWave;
    // Turns either kind of cursor into text, the number of a standard one or the file name of a
    // picture, so that a failed comparison prints what was shown.
    auto cursorAt = [&](CDlgEditor& editor, CPoint client) {
        run.host.moveTo(Harness::screen(editor, client));
        const auto* info = platform::window::cursorInfo(run.host.cursorOf(editor.m_hWnd));
        return !info            ? std::string("(none)")
               : info->standard ? std::to_string(info->standard)
                                : fs::path(info->picturePath).filename().string();
    };
    run.run({[&](CDlgEditor& editor) {
                 auto& entry = editor.model().currentFile();
                 // Set in the model without a drag; the edges at 0.2 and 0.4 are both far from the
                 // 0.7 probed as plain waveform.
                 entry.selectionStart = 0.2;
                 entry.selectionEnd = 0.4;
                 const CRect& strip = editor.regions().overview;
                 const CRect& wave = editor.regions().waveform;
                 const int last = editor.regions().ruler.Width() - 1;
                 // At zoom 1 the view box covers the whole overview, so its middle is inside the
                 // box.
                 overBox = cursorAt(editor, CPoint(last / 2, strip.CenterPoint().y));
                 // With the whole file in view, the selection's end at 0.4 of the file is also at
                 // 0.4 of the width.
                 overEdge = cursorAt(editor, CPoint(static_cast<int>(0.4 * last), wave.top + 5));
                 overWave = cursorAt(editor, CPoint(static_cast<int>(0.7 * last), wave.top + 5));
             },
             run.key(VK_ESCAPE)});
    EXPECT_EQ(overBox, "cursor_hand.png");
    EXPECT_EQ(overEdge, "cursor_drag.png");
    EXPECT_EQ(overWave, std::to_string(IDC_ARROW));
    // The comparisons above are of names only; these make sure that the pictures are in the
    // install folder.
    EXPECT_TRUE(fs::exists(getInstallPath() + "/UI/cursor_hand.png"));
    EXPECT_TRUE(fs::exists(getInstallPath() + "/UI/cursor_drag.png"));
}

// A loud file fills the waveform in grey 200 up to its last pixel column.
TEST(DlgEditorTest, TheWaveformIsDrawnToTheRightEdge) {
    Harness run;
    std::vector<std::uint32_t> frames(30000);
    // Any two neighbouring frames hold both extremes in both channels, so a column that covers two
    // or more frames is equally tall wherever it stands.
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i] = editorFrame(i % 2 ? 20000 : -20000, i % 2 ? -20000 : 20000);
    run.dialog->path = writeFramesWav("loud.wav", 44100, frames);
    std::vector<int> lastColumns;
    run.run({[&](CDlgEditor& editor) {
                 const CRect& wave = editor.regions().waveform;
                 // Looks at the last three columns one by one, so a drawing that ends a single
                 // pixel early leaves a count of 0 and fails.
                 for (int x = wave.right - 3; x < wave.right; ++x) {
                     int grey200 = 0;
                     for (int y = wave.top; y < wave.bottom; ++y)
                         grey200 += run.host.pixel(editor.m_hWnd, x, y) == RGB(200, 200, 200);
                     lastColumns.push_back(grey200);
                 }
             },
             run.key(VK_ESCAPE)});
    ASSERT_EQ(lastColumns.size(), 3u);
    for (int count : lastColumns)
        EXPECT_GT(count, 100);
}

// The selection is the background of the waveform, not a cover over it.
TEST(DlgEditorTest, TheWaveformShowsInsideTheSelection) {
    Harness run;
    // A steady tone makes columns comparable. One period is about 100 frames, and 176400 frames
    // across 800 columns would give 220 each, so a column holds full periods and reaches
    // practically the same peaks as its neighbours.
    run.dialog->path = testsupport::makeFixture(
        "selected.wav", "aevalsrc='0.4*sin(2*PI*440*t)|0.4*sin(2*PI*440*t)':s=44100:d=4");
    int inside = 0, outside = 0;
    // Counts the exact grey of the waveform only; a selection painted over it, even a translucent
    // one, would change the colour and lower the count.
    auto greyColumn = [&](CDlgEditor& editor, int x) {
        const CRect& wave = editor.regions().waveform;
        int grey200 = 0;
        for (int y = wave.top; y < wave.bottom; ++y)
            grey200 += run.host.pixel(editor.m_hWnd, x, y) == RGB(200, 200, 200);
        return grey200;
    };
    run.run({[&](CDlgEditor& editor) {
                 run.host.moveTo(waveformPoint(editor, 0.25));
                 run.host.press();
                 run.host.moveTo(waveformPoint(editor, 0.5));
                 run.host.release();
             },
             [&](CDlgEditor& editor) {
                 // 0.375 is the middle of the dragged range from 0.25 to 0.5, and 0.75 is well
                 // outside it.
                 inside = greyColumn(editor, waveformPixel(editor, 0.375));
                 outside = greyColumn(editor, waveformPixel(editor, 0.75));
             },
             run.key(VK_ESCAPE)});
    EXPECT_GT(outside, 100);
    EXPECT_EQ(inside, outside);
}

// Each button shows its icon (light grey) above its label.
TEST(DlgEditorTest, EveryButtonShowsItsIcon) {
    Harness run;
    run.dialog->path = soundFile("icons.wav", 4410);
    const unsigned buttons[] = {
        ID_EDITOR_OPEN,  ID_EDITOR_SAVE_AS, ID_EDITOR_CUT,  ID_EDITOR_SILENCE, ID_EDITOR_RECORD,
        ID_EDITOR_LEVEL, ID_EDITOR_HELP,    ID_EDITOR_PLAY, ID_EDITOR_REWIND,  ID_EDITOR_ZOOM_IN};
    std::vector<int> lit;
    run.run({[&](CDlgEditor& editor) {
                 for (const unsigned id : buttons) {
                     CRect rect;
                     editor.GetDlgItem(static_cast<int>(id))->GetWindowRect(&rect);
                     editor.ScreenToClient(&rect);
                     int n = 0;
                     // Stops at half the button's height, so that the label's pixels below cannot
                     // stand in for a missing icon.
                     for (int y = rect.top; y < rect.top + rect.Height() / 2; ++y)
                         for (int x = rect.left; x < rect.right; ++x) {
                             const COLORREF c = run.host.pixel(editor.m_hWnd, x, y);
                             // Light grey is recognised by a red of at least 200 with an equal
                             // blue.
                             n += GetRValue(c) >= 200 && GetRValue(c) == GetBValue(c);
                         }
                     lit.push_back(n);
                 }
             },
             run.key(VK_ESCAPE)});
    ASSERT_EQ(lit.size(), std::size(buttons));
    for (std::size_t i = 0; i < lit.size(); ++i)
        EXPECT_GT(lit[i], 20) << buttons[i];
}

TEST(DlgEditorTest, TheInformationBoxShowsTheFilesOwnRate) {
    Harness run;
    // 48000 differs from the 44100 used elsewhere, so a fixed or converted rate in the text would
    // show.
    run.dialog->path = soundFile("rate48.wav", 4800, 48000);
    std::string info;
    run.run({[&](CDlgEditor& editor) { info = editor.infoText(); }, run.key(VK_ESCAPE)});
    EXPECT_EQ(info, "Sample Rate:48000  Sample size:16  Stereo");
}

// In a child with 80 MB of address space left, not enough for the clipboard block: exits 0
// when the editor said so and ended with Cancel before loading anything.
void openWithLittleAddressSpace(const std::string& path) {
    // The default limits ask for 105,906,176 bytes for the clipboard alone, more than the
    // 83,886,080 left below.
    Harness run(CEditorMemoryLimits{});
    run.dialog->path = path;
    rlimit limit{};
    // Measured after the harness is built, so what it has mapped does not use up the allowance.
    // The hard limit goes down as well, which an ordinary process cannot take back; this must run
    // in a child.
    limit.rlim_cur = limit.rlim_max = mappedBytes() + (80u << 20);
    // Code 3 tells a limit that could not be set from an editor that behaved wrongly, which gives
    // 1.
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(3);
    run.run({run.answer(UiMessageOk)});
    const bool said =
        run.shown.size() == 1 && run.shown[0].text == "Failed to allocate memory for the editor.";
    // _Exit runs no destructors or exit handlers, so the harness is not torn down under the tight
    // limit.
    std::_Exit(said && run.result == IDCANCEL && !run.dialog->isLoaded() ? 0 : 1);
}

TEST(DlgEditorTest, ARefusedReservationShowsItsMessageAndEndsWithCancel) {
    // This style starts the test program afresh for the child instead of only forking, so no lock
    // held by another thread is carried over. The child runs this test from its beginning and
    // writes the sound file before its limit is set.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = soundFile("no-memory.wav", 1000);
    EXPECT_EXIT(openWithLittleAddressSpace(path), testing::ExitedWithCode(0), "");
}

TEST(DlgEditorTest, AFailedLoadShowsItsMessageAndEndsWithCancel) {
    Harness run;
    run.dialog->path = testsupport::fixturePath("missing-editor.wav");
    // The answer is the whole script: after the message the dialog has to end by itself, without a
    // key to close it.
    run.run({run.answer(UiMessageOk)});
    ASSERT_EQ(run.shown.size(), 1u);
    EXPECT_EQ(run.shown[0].title, "Sound Editor");
    EXPECT_EQ(run.shown[0].text, "Failed to open the sound file.");
    EXPECT_EQ(run.result, IDCANCEL);
}

} // namespace

namespace {

// Reads the raw bytes, so header changes count too; a file that cannot be opened gives an empty
// string.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Clicks Cancel in the progress window at the first dispatch of messages of a save.
class CCancelAtFirstPump {
public:
    // The hook holds a reference to the editor, so this object has to be gone before the dialog
    // is.
    explicit CCancelAtFirstPump(CDlgEditor& editor) {
        CUiHooks hooks;
        hooks.pumpMessages = [&editor] {
            // progress() gives read-only access, while SendMessage needs a window it may change.
            auto& progress = const_cast<CDlgEditorProgress&>(editor.progress());
            // SendMessage returns only once the command has been handled, so the save sees the
            // cancel as soon as the pump returns.
            progress.SendMessage(WM_COMMAND, 1160, 0);
        };
        installUiHooks(hooks);
    }
    // Installs empty hooks and not the earlier ones, so two of these objects must not overlap.
    ~CCancelAtFirstPump() { installUiHooks({}); }
};

// "Do you want to save the sound file?" before Open and before closing: Yes saves and goes
// on, No goes on, Cancel and a cancelled save stop there with the edits kept.
TEST(DlgEditorTest, TheSaveQuestionGoesOnOnlyAfterACompletedSaveOrNo) {
    enum class Answer { yes, yesThenCancelSave, no, cancel };
    struct Case {
        std::string name;
        bool beforeOpen;
        Answer answer;
    };
    // The four answers before closing and the same four before Open; the expectations below depend
    // on these two fields alone.
    const Case cases[] = {
        {"close, yes", false, Answer::yes},
        {"close, yes, cancelled save", false, Answer::yesThenCancelSave},
        {"close, no", false, Answer::no},
        {"close, cancel", false, Answer::cancel},
        {"open, yes", true, Answer::yes},
        {"open, yes, cancelled save", true, Answer::yesThenCancelSave},
        {"open, no", true, Answer::no},
        {"open, cancel", true, Answer::cancel},
    };
    const std::string other = soundFile("question-other.wav", 1000);
    const fs::path workingFolder = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = testsupport::freshFolder("question");
        const std::string path = (folder / "edited.wav").string();
        // Each case works on its own copy, since a completed save changes the file for good.
        fs::copy_file(soundFile("question.wav", 150000), path);
        const std::string before = contentOf(path);
        Harness run;
        run.dialog->path = path;
        // Queued in every case, even where the chooser must stay shut; the count of asked tells
        // whether it opened.
        run.host.fakes.fileChooser->answers.push_back({true, {other}});
        bool stayed = false, modifiedAfter = false;
        // Declared outside the steps because one step creates it and a later one ends it.
        std::unique_ptr<CCancelAtFirstPump> cancelSave;
        const bool goesOn = c.answer == Answer::yes || c.answer == Answer::no;
        std::vector<Harness::Step> steps = {
            [](CDlgEditor& editor) {
                auto& entry = editor.model().currentFile();
                entry.selectionStart = 0.25;
                entry.selectionEnd = 0.5;
            },
            run.key(VK_DELETE),
            [&](CDlgEditor& editor) {
                // Installed only now, after the edit and just before the question, so that the
                // first pump it meets belongs to the save.
                if (c.answer == Answer::yesThenCancelSave)
                    cancelSave = std::make_unique<CCancelAtFirstPump>(editor);
            },
            c.beforeOpen ? run.key('O', kControl) : run.key(VK_ESCAPE),
            run.answer(c.answer == Answer::no       ? UiMessageNo
                       : c.answer == Answer::cancel ? UiMessageCancel
                                                    : UiMessageYes),
            [&](CDlgEditor& editor) {
                // Taken out before the steps that close the window, so nothing later is cancelled
                // by it.
                cancelSave.reset();
                // A destroyed window has no handle, which makes this false without asking for its
                // visibility.
                stayed = editor.GetSafeHwnd() && editor.IsWindowVisible();
                // Noted before the closing steps, whose answer No gives the edits up.
                modifiedAfter = editor.model().isModified();
            },
        };
        // A window that stayed is closed without saving.
        steps.push_back(run.key(VK_ESCAPE));
        steps.push_back(run.answer(UiMessageNo));
        run.run(steps);
        // At least one, not exactly one: a window that stayed with its edits asks again at the
        // last Escape.
        ASSERT_GE(run.shown.size(), 1u);
        EXPECT_EQ(run.shown[0].text, "Do you want to save the sound file?");
        const bool saved = c.answer == Answer::yes;
        // The bytes differ exactly when the save was completed; a cancelled one has to leave the
        // old file whole.
        EXPECT_EQ(contentOf(path) == before, !saved);
        EXPECT_EQ(fs::current_path(), workingFolder) << "no change of the current directory";
        if (c.beforeOpen) {
            // The chooser may open only after the question is settled in favour of going on.
            EXPECT_EQ(run.host.fakes.fileChooser->asked.size(), goesOn ? 1u : 0u);
            if (goesOn) {
                EXPECT_EQ(run.host.fakes.fileChooser->asked[0].initialFolder, folder.string())
                    << "the chooser starts in the file's folder";
                EXPECT_EQ(run.dialog->lastFolder(), fs::path(other).parent_path().string());
            }
            // With Open the window stays in either case, so it is the path that tells which file
            // is in it.
            EXPECT_TRUE(stayed);
            EXPECT_EQ(run.dialog->model().currentFile().path, goesOn ? other : path);
        } else {
            EXPECT_EQ(stayed, !goesOn);
            // Holds for the kept windows as well, because the final Escape and No close them in
            // the normal way.
            EXPECT_EQ(run.result, IDOK);
        }
        if (!goesOn) {
            EXPECT_TRUE(modifiedAfter) << "the edits are kept";
        }
    }
}

} // namespace

namespace {

// The editor plays on the null device at real-time pace.
class DlgEditorPlayTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running without an output.
    void SetUp() override { ASSERT_TRUE(platform::audio::initOutput(0, 44100)); }
    void TearDown() override { platform::audio::freeOutput(); }
};

// Lets the real player run, the fake clock moving with it, until playback stops.
Harness::Step waitForStop(Harness& run, double& stoppedAt) {
    return [&run, &stoppedAt](CDlgEditor& editor) {
        // Gives up after 400 rounds of at least 10 ms, four seconds or more; the longest stretch
        // played with this is half a second.
        for (int i = 0; i < 400 && editor.isPlaying(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            run.host.advance(50);
        }
        // -1 marks playback that never stopped; otherwise the view's end is kept, which is not
        // negative.
        stoppedAt = editor.isPlaying() ? -1.0 : editor.model().currentFile().viewEnd;
    };
}

// From a cursor outside the view the view moves to the cursor first; playback stops at the
// view's end, or at the selection's end when there is one.
TEST_F(DlgEditorPlayTest, PlaybackScrollsToTheCursorAndStopsAtTheViewsOrTheSelectionsEnd) {
    struct Case {
        std::string name;
        double selectionEnd; // == 0.5: no selection
        double expectedViewStart;
    };
    const Case cases[] = {{"cursor", 0.5, 0.5}, {"selection", 0.6, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness run;
        run.dialog->path = soundFile("play.wav", 88200);
        double viewStartWhilePlaying = -1, stopped = -1;
        bool played = false;
        run.run({[&](CDlgEditor& editor) {
                     auto& entry = editor.model().currentFile();
                     // The three values belong together: a width of 0.25 means zoom 4. The cursor
                     // at 0.5 lies beyond the view's end, so playing has to move the view.
                     entry.viewStart = 0.1;
                     entry.viewEnd = 0.35;
                     entry.zoom = 4;
                     entry.selectionStart = 0.5;
                     entry.selectionEnd = c.selectionEnd;
                 },
                 run.key('P'),
                 [&](CDlgEditor& editor) {
                     played = editor.isPlaying();
                     viewStartWhilePlaying = editor.model().currentFile().viewStart;
                 },
                 waitForStop(run, stopped), run.key(VK_ESCAPE)});
        ASSERT_TRUE(played) << "no playback stream";
        EXPECT_DOUBLE_EQ(viewStartWhilePlaying, c.expectedViewStart);
        // 0.5 + 0.25 in both cases: a selection ending at 0.6 stops the sound earlier but does not
        // narrow the view.
        EXPECT_NEAR(run.dialog->model().currentFile().viewEnd, 0.75, 1e-12) << "width kept";
        EXPECT_GE(stopped, 0.0) << "playback stopped by itself";
        EXPECT_TRUE(run.shown.empty());
    }
}

// While playing, no key, button or command moves frames under the player; Rewind only moves
// the cursor and the toolbar stays disabled.
TEST_F(DlgEditorPlayTest, EditingDoesNothingWhilePlaying) {
    Harness run;
    run.dialog->path = soundFile("guard.wav", 300000);
    std::vector<std::uint32_t> before;
    bool stillPlaying = false, cutEnabled = true, playEnabled = false;
    double cursorAfterRewind = -1;
    const unsigned commands[] = {
        ID_EDITOR_OPEN,  ID_EDITOR_SAVE,    ID_EDITOR_SAVE_AS, ID_EDITOR_CUT,   ID_EDITOR_COPY,
        ID_EDITOR_PASTE, ID_EDITOR_SILENCE, ID_EDITOR_RECORD,  ID_EDITOR_LEVEL, ID_EDITOR_UNDO};
    bool recorded = false;
    // Stands in for the real recorder and only notes that it was called.
    run.dialog->recorder = [&](const CAudioOptions&, const std::string&) { recorded = true; };
    std::vector<Harness::Step> steps = {
        [&](CDlgEditor& editor) {
            auto& entry = editor.model().currentFile();
            entry.selectionStart = 0.1;
            entry.selectionEnd = 0.15;
            // Fills the clipboard, so that the paste key and command would really insert frames if
            // they were let through.
            ASSERT_TRUE(editor.model().copySelection());
            // Gives a known start, so a modified flag found at the end can only come from the
            // later steps.
            editor.model().setModified(false);
            before = framesOf(editor.model());
        },
        run.key('P'),
        run.key(VK_DELETE),
        run.key('X', kControl),
        run.key('V', kControl),
        run.key(VK_INSERT),
        run.key('Z', kControl),
        run.key('O', kControl),
        run.key('S', kControl),
        run.key(VK_ADD),
        [&](CDlgEditor& editor) {
            // Sent straight to the dialog, the commands arrive even though the buttons are
            // disabled; this tests the handlers and not just the toolbar.
            for (unsigned id : commands)
                editor.SendMessage(WM_COMMAND, id, 0);
        },
        run.clickButton(ID_EDITOR_REWIND),
        [&](CDlgEditor& editor) {
            stillPlaying = editor.isPlaying();
            cursorAfterRewind = editor.model().currentFile().selectionStart;
            // False only if both buttons are disabled.
            cutEnabled = editor.GetDlgItem(ID_EDITOR_CUT)->IsWindowEnabled() != FALSE ||
                         editor.GetDlgItem(ID_EDITOR_RECORD)->IsWindowEnabled() != FALSE;
            playEnabled = editor.GetDlgItem(ID_EDITOR_PLAY)->IsWindowEnabled() != FALSE;
        },
        run.key('S'),
        run.key(VK_ESCAPE),
    };
    run.run(steps);
    ASSERT_TRUE(stillPlaying) << "no playback stream";
    EXPECT_FALSE(recorded);
    EXPECT_EQ(framesOf(run.dialog->model()), before);
    EXPECT_FALSE(run.dialog->model().isModified());
    // The VK_ADD among the keys had to be ignored too.
    EXPECT_EQ(run.dialog->model().currentFile().zoom, 1.0);
    EXPECT_TRUE(run.host.fakes.fileChooser->asked.empty());
    EXPECT_EQ(cursorAfterRewind, 0.0);
    EXPECT_FALSE(cutEnabled);
    EXPECT_TRUE(playEnabled);
    // Nothing was modified, so closing asks nothing.
    EXPECT_TRUE(run.shown.empty());
    EXPECT_EQ(run.result, IDOK);
}

// Trim mode selects and plays only, and gives the selection back in seconds, ordered and
// inside the file.
TEST(DlgEditorTest, TrimModeGivesBackTheSelectionInSeconds) {
    struct Case {
        std::string name;
        double trimStart, trimEnd;
        bool select; // drag [0.25, 0.5] before closing
        double expectedStart, expectedEnd;
    };
    // The file lasts 88200 / 44100 = 2 seconds. An end of 9.0 comes back as 2.0, and 1.5 to 0.5
    // comes back in order.
    const Case cases[] = {
        {"the whole file", 0.0, 2.0, false, 0.0, 2.0}, {"a range", 0.5, 1.5, false, 0.5, 1.5},
        {"past the end", 1.5, 9.0, false, 1.5, 2.0},   {"reversed", 1.5, 0.5, false, 0.5, 1.5},
        {"a new selection", 0.0, 2.0, true, 0.5, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness run;
        run.dialog->path = soundFile("trim.wav", 88200);
        run.dialog->trimMode = true;
        run.dialog->trimStart = c.trimStart;
        run.dialog->trimEnd = c.trimEnd;
        std::vector<std::uint32_t> before;
        std::string caption;
        // Starts at the failing value, so a first step that never ran cannot pass.
        bool hasToolbar = true;
        run.run({[&](CDlgEditor& editor) {
                     before = framesOf(editor.model());
                     caption = editor.GetWindowTextString();
                     hasToolbar = editor.GetDlgItem(ID_EDITOR_OPEN) != nullptr ||
                                  editor.regions().toolbar.Height() > 0;
                     if (c.select) {
                         // Fractions of the file: 0.25 and 0.5 of 2 seconds come back as 0.5 and
                         // 1.0.
                         auto& entry = editor.model().currentFile();
                         entry.selectionStart = 0.25;
                         entry.selectionEnd = 0.5;
                     }
                 },
                 run.key(VK_DELETE), run.key(VK_INSERT), run.key('V', kControl),
                 run.key('O', kControl), run.key(VK_ESCAPE)});
        EXPECT_EQ(caption, "Trim the Sound File");
        EXPECT_FALSE(hasToolbar);
        // Delete, Insert and paste were all pressed and must have changed no frame.
        EXPECT_EQ(framesOf(run.dialog->model()), before);
        EXPECT_TRUE(run.host.fakes.fileChooser->asked.empty());
        EXPECT_TRUE(run.shown.empty()) << "nothing to save";
        EXPECT_NEAR(run.dialog->trimStart, c.expectedStart, 1e-9);
        EXPECT_NEAR(run.dialog->trimEnd, c.expectedEnd, 1e-9);
        EXPECT_EQ(run.result, IDOK);
    }
}

TEST(DlgEditorTest, ATrimWithoutAFileKeepsItsRangeAndEndsWithCancel) {
    Harness run;
    run.dialog->path = testsupport::fixturePath("missing-trim.wav");
    run.dialog->trimMode = true;
    run.dialog->trimStart = 3.0;
    run.dialog->trimEnd = 4.0;
    run.run({run.answer(UiMessageOk)});
    EXPECT_EQ(run.result, IDCANCEL);
    // Compared exactly, because a failed load must leave the given range untouched instead of
    // fitting it to a file that is not there.
    EXPECT_EQ(run.dialog->trimStart, 3.0);
    EXPECT_EQ(run.dialog->trimEnd, 4.0);
}

} // namespace
