/*
 * Drives the editor dialog through scripted steps and checks the toolbar's layout and its record
 * and paste commands. Each test sets up the dialog's path, and for recording its recorder
 * callback, before handing the steps to the harness. The steps touch the live dialog; the
 * assertions come after the run, on values the steps copied out, on the messages the harness
 * collected and on the dialog's model.
 */
#include "EditorWindowHarness.h"

#include "res/Resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using Harness = CEditorWindowHarness;
using platform::window::kControl;
using Frames = std::vector<std::uint32_t>;

// The top band from left to right.
constexpr unsigned kTopBand[] = {
    ID_EDITOR_OPEN,  ID_EDITOR_SAVE,  ID_EDITOR_SAVE_AS, ID_EDITOR_CUT,
    ID_EDITOR_COPY,  ID_EDITOR_PASTE, ID_EDITOR_SILENCE, ID_EDITOR_RECORD,
    ID_EDITOR_LEVEL, ID_EDITOR_UNDO,  ID_EDITOR_HELP,
};

// Converts the button's screen rectangle to the dialog's client coordinates, so that it can be
// compared with the toolbar region. A missing control leaves the rectangle empty, which the
// caller's IsRectEmpty check reports.
CRect clientRectOf(CDlgEditor& editor, unsigned id) {
    CRect rect;
    if (CWnd* button = editor.GetDlgItem(static_cast<int>(id))) {
        button->GetWindowRect(&rect);
        editor.ScreenToClient(&rect);
    }
    return rect;
}

TEST(DlgEditorToolbarTest, TheTopBandHasRecordBetweenSilenceAndLevelInItsOrder) {
    Harness run;
    run.dialog->path = writeFramesWav("toolbar.wav", 44100, patternFrames(4410));
    std::vector<CRect> rects;
    bool recordEnabled = false;
    CRect band;
    run.run({[&](CDlgEditor& editor) {
                 for (const unsigned id : kTopBand)
                     rects.push_back(clientRectOf(editor, id));
                 band = editor.regions().toolbar;
                 recordEnabled = editor.GetDlgItem(ID_EDITOR_RECORD)->IsWindowEnabled() != FALSE;
             },
             run.key(VK_ESCAPE)});
    // The loop pairs rects with kTopBand by index and back() needs an element, so a wrong count
    // has to stop the test here.
    ASSERT_EQ(rects.size(), std::size(kTopBand));
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(kTopBand[i]);
        EXPECT_FALSE(rects[i].IsRectEmpty());
        EXPECT_GE(rects[i].top, band.top);
        EXPECT_LE(rects[i].bottom, band.bottom);
        if (i > 0) {
            EXPECT_GE(rects[i].left, rects[i - 1].right) << "in order, side by side";
        }
    }
    // The rectangles are non-empty and in order, so the last right edge is the greatest and one
    // check covers the row.
    EXPECT_LE(rects.back().right, band.right);
    EXPECT_TRUE(recordEnabled);
}

// Record runs the recorder over the editor into the temporary take and puts the take in at
// the cursor, selected; a recorder that writes nothing, or no file loaded, changes nothing
// and says nothing.
TEST(DlgEditorToolbarTest, RecordPutsTheTakeInAtTheCursor) {
    struct Case {
        std::string what;
        bool loaded;
        // Used only as zero or non-zero; the take file itself has 22050 frames in each case.
        std::uint32_t takeFrames; // 0: the recorder is cancelled
    };
    const Case cases[] = {
        {"a take of half a second", true, 22050},
        {"a cancelled recorder", true, 0},
        {"no file loaded", false, 22050},
    };
    const Frames original = patternFrames(44100);
    const std::string file = writeFramesWav("record-window.wav", 44100, original);
    const Frames take = patternFrames(22050, 7);
    const std::string takeFile = writeFramesWav("record-window-take.wav", 44100, take);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness run;
        if (c.loaded)
            run.dialog->path = file;
        int recorded = 0;
        std::string askedPath;
        // Stands in for the real recorder: it notes the call and delivers the take by writing a
        // file at the path it is given. Writing no file is how it plays a cancelled recording.
        run.dialog->recorder = [&](const CAudioOptions&, const std::string& path) {
            ++recorded;
            askedPath = path;
            if (c.takeFrames)
                fs::copy_file(takeFile, path, fs::copy_options::overwrite_existing);
        };
        run.run({[&](CDlgEditor& editor) {
                     // Equal start and end make a bare cursor at frame 1000, so the take is
                     // inserted without replacing a selection.
                     auto& entry = editor.model().currentFile();
                     entry.selectionStart = entry.selectionEnd = editorFractionOf(1000, 44100);
                 },
                 run.clickButton(ID_EDITOR_RECORD), run.answer(UiMessageOk)});
        const CEditorFileEntry& entry = run.dialog->model().currentFile();
        ASSERT_EQ(run.shown.size(), 1u);
        EXPECT_EQ(run.shown[0].title, "(no message box)");
        EXPECT_EQ(recorded, c.loaded ? 1 : 0);
        if (!c.loaded)
            continue;
        EXPECT_EQ(fs::path(askedPath).filename(), "$$$orven_editor_tmp_recording$$$.wav");
        EXPECT_FALSE(fs::exists(askedPath));
        if (c.takeFrames == 0) {
            EXPECT_EQ(framesOf(run.dialog->model()), original);
            EXPECT_FALSE(run.dialog->model().isModified());
            continue;
        }
        // The take goes in before old frame 1000: 1000 + 22050 + 43100 gives 66150 frames.
        Frames expected(original.begin(), original.begin() + 1000);
        expected.insert(expected.end(), take.begin(), take.end());
        expected.insert(expected.end(), original.begin() + 1000, original.end());
        EXPECT_EQ(framesOf(run.dialog->model()), expected);
        // Selections are fractions of the file's length, so they are converted with the new frame
        // count. The end is inclusive: 1000 + 22050 - 1 is frame 23049.
        EXPECT_EQ(editorFrameOf(entry.selectionStart, entry.frames), 1000u);
        EXPECT_EQ(editorFrameOf(entry.selectionEnd, entry.frames), 1000u + 22050 - 1);
        EXPECT_TRUE(run.dialog->model().isModified());
    }
}

// Paste before anything was copied inserts nothing and shows no message.
TEST(DlgEditorToolbarTest, PasteWithNothingCopiedIsSilent) {
    Harness run;
    const Frames original = patternFrames(4410);
    run.dialog->path = writeFramesWav("paste-nothing.wav", 44100, original);
    run.run({[&](CDlgEditor& editor) {
                 auto& entry = editor.model().currentFile();
                 // A real selection, not a bare cursor, so a paste that removed the selected
                 // frames before finding nothing to insert would fail the final comparison.
                 entry.selectionStart = 0.2;
                 entry.selectionEnd = 0.4;
             },
             run.clickButton(ID_EDITOR_PASTE), run.answer(UiMessageOk), run.key('V', kControl),
             run.answer(UiMessageOk)});
    // One entry for each answer step: the toolbar button first, then Ctrl+V.
    ASSERT_EQ(run.shown.size(), 2u);
    EXPECT_EQ(run.shown[0].title, "(no message box)");
    EXPECT_EQ(run.shown[1].title, "(no message box)");
    EXPECT_EQ(framesOf(run.dialog->model()), original);
}

} // namespace
