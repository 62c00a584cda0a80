#include "EditorWindowHarness.h"

#include "core/base/UiHooks.h"
#include "res/Resource.h"
#include "testsupport/ScratchFolder.h"
#include "tools/editor/EditorViewport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using platform::window::kControl;
using Harness = CEditorWindowHarness;

std::string soundFile(const std::string& name, std::uint32_t frames, unsigned rate = 44100) {
    return writeFramesWav(name, rate, patternFrames(frames, 11));
}

// A point in the waveform at about fraction x of its width, and the fraction the window
// takes for that pixel.
int waveformPixel(CDlgEditor& editor, double x) {
    return static_cast<int>(x * (editor.regions().waveform.Width() - 1));
}
double pointerFraction(CDlgEditor& editor, double x) {
    return double(waveformPixel(editor, x)) / (editor.regions().ruler.Width() - 1);
}
CPoint waveformPoint(CDlgEditor& editor, double x) {
    const CRect& area = editor.regions().waveform;
    return Harness::screen(
        editor, CPoint(area.left + waveformPixel(editor, x), area.top + area.Height() / 3));
}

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
    EXPECT_EQ(zoomBefore, 4.0);
    EXPECT_TRUE(openAfterEnter);
    const CEditorFileEntry& entry = run.dialog->model().currentFile();
    EXPECT_EQ(entry.zoom, 1.0);
    EXPECT_EQ(entry.viewStart, 0.0);
    EXPECT_EQ(entry.viewEnd, 1.0);
    EXPECT_EQ(run.result, IDOK) << "a normal close of a loaded file";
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
        return [&, x, delta, times](CDlgEditor& editor) {
            for (int i = 0; i < times; ++i) {
                run.host.moveTo(waveformPoint(editor, x));
                const auto& entry = editor.model().currentFile();
                const double at = pointerFraction(editor, x);
                const double before = editor_viewport::timeAt(entry, at);
                run.host.wheel(delta);
                timesUnderPointer.emplace_back(before, editor_viewport::timeAt(entry, at));
            }
        };
    };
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
    ASSERT_EQ(timesUnderPointer.size(), 160u);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(timesUnderPointer[i].first, timesUnderPointer[i].second, 1e-12) << i;
    const double visibleFrames = widthAtStop * (20000 - 1) + 1;
    EXPECT_GE(pixels / visibleFrames, 6.0 * 0.9);
    EXPECT_LE(pixels / visibleFrames, 6.0 * 1.2) << "the zoom stops right at the maximum";
    EXPECT_EQ(widthAfterMore, widthAtStop);
}

TEST(DlgEditorTest, AClickAtTheLeftEdgeSetsTheCursorToTheViewsStart) {
    Harness run;
    run.dialog->path = soundFile("left-edge.wav", 44100);
    double viewStart = -1, atEdge = -1, atMiddle = -1, middleExpected = -2;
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
                 selectionStart = editor.model().currentFile().selectionStart;
                 selectionEnd = editor.model().currentFile().selectionEnd;
             },
             run.key(VK_ADD), run.key(VK_ADD),
             [&](CDlgEditor& editor) {
                 const auto& entry = editor.model().currentFile();
                 viewWidth = entry.viewEnd - entry.viewStart;
                 const CRect& strip = editor.regions().overview;
                 const int width = editor.regions().ruler.Width() - 1;
                 const int boxCentre =
                     static_cast<int>((entry.viewStart + entry.viewEnd) / 2 * width);
                 const int y = strip.top + strip.Height() / 2;
                 run.host.moveTo(Harness::screen(editor, CPoint(boxCentre, y)));
                 run.host.press();
                 run.host.moveTo(Harness::screen(editor, CPoint(boxCentre - width / 10, y)));
                 run.host.release();
                 viewStartAfterBoxDrag = entry.viewStart;
             },
             run.key(VK_ESCAPE)});
    EXPECT_NEAR(selectionStart, 0.2, 0.002);
    EXPECT_NEAR(selectionEnd, 0.6, 0.002);
    EXPECT_NEAR(viewWidth, 0.25, 1e-12);
    EXPECT_NEAR(viewStartAfterBoxDrag, 0.375 - 0.1, 0.003);
}

TEST(DlgEditorTest, TheInformationBoxShowsTheFilesOwnRate) {
    Harness run;
    run.dialog->path = soundFile("rate48.wav", 4800, 48000);
    std::string info;
    run.run({[&](CDlgEditor& editor) { info = editor.infoText(); }, run.key(VK_ESCAPE)});
    EXPECT_EQ(info, "Sample Rate:48000  Sample size:16  Stereo");
}

TEST(DlgEditorTest, AFailedLoadShowsItsMessageAndEndsWithCancel) {
    Harness run;
    run.dialog->path = testsupport::fixturePath("missing-editor.wav");
    run.run({run.answer(UiMessageOk)});
    ASSERT_EQ(run.shown.size(), 1u);
    EXPECT_EQ(run.shown[0].title, "Sound Editor");
    EXPECT_EQ(run.shown[0].text, "Failed to open the sound file.");
    EXPECT_EQ(run.result, IDCANCEL);
}

} // namespace

namespace {

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Clicks Cancel in the progress window at the first dispatch of messages of a save.
class CCancelAtFirstPump {
public:
    explicit CCancelAtFirstPump(CDlgEditor& editor) {
        CUiHooks hooks;
        hooks.pumpMessages = [&editor] {
            auto& progress = const_cast<CDlgEditorProgress&>(editor.progress());
            progress.SendMessage(WM_COMMAND, 1160, 0);
        };
        installUiHooks(hooks);
    }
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = testsupport::freshFolder("question");
        const std::string path = (folder / "edited.wav").string();
        fs::copy_file(soundFile("question.wav", 150000), path);
        const std::string before = contentOf(path);
        Harness run;
        run.dialog->path = path;
        run.host.fakes.fileChooser->answers.push_back({true, {other}});
        bool stayed = false, modifiedAfter = false;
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
                if (c.answer == Answer::yesThenCancelSave)
                    cancelSave = std::make_unique<CCancelAtFirstPump>(editor);
            },
            c.beforeOpen ? run.key('O', kControl) : run.key(VK_ESCAPE),
            run.answer(c.answer == Answer::no       ? UiMessageNo
                       : c.answer == Answer::cancel ? UiMessageCancel
                                                    : UiMessageYes),
            [&](CDlgEditor& editor) {
                cancelSave.reset();
                stayed = editor.GetSafeHwnd() && editor.IsWindowVisible();
                modifiedAfter = editor.model().isModified();
            },
        };
        // A window that stayed is closed without saving.
        steps.push_back(run.key(VK_ESCAPE));
        steps.push_back(run.answer(UiMessageNo));
        run.run(steps);
        ASSERT_GE(run.shown.size(), 1u);
        EXPECT_EQ(run.shown[0].text, "Do you want to save the sound file?");
        const bool saved = c.answer == Answer::yes;
        EXPECT_EQ(contentOf(path) == before, !saved);
        if (c.beforeOpen) {
            EXPECT_EQ(run.host.fakes.fileChooser->asked.size(), goesOn ? 1u : 0u);
            EXPECT_TRUE(stayed);
            EXPECT_EQ(run.dialog->model().currentFile().path, goesOn ? other : path);
        } else {
            EXPECT_EQ(stayed, !goesOn);
            EXPECT_EQ(run.result, IDOK);
        }
        if (!goesOn) {
            EXPECT_TRUE(modifiedAfter) << "the edits are kept";
        }
    }
}

} // namespace
