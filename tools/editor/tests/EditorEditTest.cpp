#include "EditorTestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Frames = std::vector<std::uint32_t>;

Frames without(const Frames& frames, std::uint32_t first, std::uint32_t count) {
    Frames left(frames.begin(), frames.begin() + first);
    left.insert(left.end(), frames.begin() + first + count, frames.end());
    return left;
}

Frames withInserted(const Frames& frames, std::uint32_t at, const Frames& inserted) {
    Frames out(frames.begin(), frames.begin() + at);
    out.insert(out.end(), inserted.begin(), inserted.end());
    out.insert(out.end(), frames.begin() + at, frames.end());
    return out;
}

Frames slice(const Frames& frames, std::uint32_t first, std::uint32_t count) {
    return Frames(frames.begin() + first, frames.begin() + first + count);
}

// The selection of frames first..last, as the window keeps it.
void selectFrames(CEditorFiles& files, std::uint32_t first, std::uint32_t last) {
    CEditorFileEntry& entry = files.currentFile();
    if (entry.frames == 1) {
        entry.selectionStart = 0.0;
        entry.selectionEnd = 1.0;
        return;
    }
    entry.selectionStart = editorFractionOf(first, entry.frames);
    entry.selectionEnd = editorFractionOf(last, entry.frames);
}

// The selection names exactly frames first..first + count - 1 (one frame: the cursor on it).
void expectSelected(const CEditorFiles& files, std::uint32_t first, std::uint32_t count) {
    const CEditorFileEntry& entry = files.currentFile();
    EXPECT_EQ(editorFrameOf(entry.selectionStart, entry.frames), first);
    EXPECT_EQ(editorFrameOf(entry.selectionEnd, entry.frames), first + count - 1);
    EXPECT_EQ(entry.hasSelection(), count > 1);
}

struct SelectionCase {
    std::uint32_t frames;
    std::uint32_t first;
    std::uint32_t last;
    std::string where;
};

// N of 1, 2, 100 and 44100 frames with selections at the start, in the middle, ending on the
// last frame and ending one before it.
std::vector<SelectionCase> selectionCases() {
    std::vector<SelectionCase> cases;
    for (std::uint32_t n : {1u, 2u, 100u, 44100u}) {
        if (n == 1) {
            cases.push_back({n, 0, 0, "whole"});
            continue;
        }
        const std::uint32_t quarter = n / 4, half = n / 2;
        const SelectionCase candidates[] = {
            {n, 0, std::max(1u, quarter), "start"},
            {n, quarter, half, "middle"},
            {n, half, n - 1, "ending on the last frame"},
            {n, half, n - 2, "ending one before the last"},
            {n, n - 2, n - 1, "the last two"},
        };
        for (const SelectionCase& c : candidates)
            if (c.first < c.last && c.last < n)
                cases.push_back(c);
    }
    return cases;
}

class EditorEditTest : public testing::Test {
protected:
    std::unique_ptr<CEditorFiles> open(std::uint32_t n) {
        original_ = patternFrames(n, n);
        auto files =
            openEditor(writeFramesWav("edit" + std::to_string(n) + ".wav", 44100, original_));
        EXPECT_TRUE(files);
        if (files) {
            EXPECT_EQ(framesOf(*files), original_);
        }
        return files;
    }
    // Runs edit on a freshly opened file of each case with the case's frames selected.
    void forEachSelection(
        const std::function<void(CEditorFiles&, const SelectionCase&, std::uint32_t)>& edit) {
        for (const SelectionCase& c : selectionCases()) {
            SCOPED_TRACE(std::to_string(c.frames) + " frames, " + c.where);
            auto files = open(c.frames);
            ASSERT_TRUE(files);
            selectFrames(*files, c.first, c.last);
            edit(*files, c, c.last - c.first + 1);
        }
    }
    Frames original_;
};

TEST_F(EditorEditTest, CopyTakesExactlyTheSelectedFrames) {
    forEachSelection([this](CEditorFiles& files, const SelectionCase& c, std::uint32_t count) {
        ASSERT_TRUE(files.copySelection());
        EXPECT_EQ(clipboardOf(files), slice(original_, c.first, count));
        EXPECT_EQ(framesOf(files), original_);
        EXPECT_EQ(files.undoKind(), kEditorUndoNone);
    });
}

// Cut removes what it copies; its undo gives the file back bit for bit with those frames
// selected, and undoing again cuts them again.
TEST_F(EditorEditTest, CutRemovesWhatItCopiesAndItsUndoRestoresTheFile) {
    forEachSelection([this](CEditorFiles& files, const SelectionCase& c, std::uint32_t count) {
        if (count == c.frames) {
            EXPECT_FALSE(files.cutSelection()) << "an empty file is not allowed";
            EXPECT_EQ(framesOf(files), original_);
            EXPECT_EQ(files.undoKind(), kEditorUndoNone);
            return;
        }
        ASSERT_TRUE(files.cutSelection());
        const Frames cut = without(original_, c.first, count);
        EXPECT_EQ(framesOf(files), cut);
        EXPECT_EQ(clipboardOf(files), slice(original_, c.first, count));
        const CEditorFileEntry& entry = files.currentFile();
        EXPECT_EQ(entry.frames, c.frames - count);
        EXPECT_DOUBLE_EQ(entry.duration, entry.frames / 44100.0);
        EXPECT_FALSE(entry.hasSelection());
        if (c.last == c.frames - 1)
            EXPECT_EQ(entry.selectionStart, 1.0) << "a cut at the end leaves the cursor there";
        else
            EXPECT_EQ(editorFrameOf(entry.selectionStart, entry.frames), c.first);

        ASSERT_TRUE(files.undoLast());
        EXPECT_EQ(framesOf(files), original_);
        expectSelected(files, c.first, count);
        EXPECT_EQ(files.undoKind(), kEditorUndoPaste);

        ASSERT_TRUE(files.undoLast());
        EXPECT_EQ(framesOf(files), cut);
        ASSERT_TRUE(files.undoLast());
        EXPECT_EQ(framesOf(files), original_);
    });
}

// Paste goes in at the start of a selection (replacing nothing) or at the cursor, selects
// exactly the pasted frames, and its undo takes out exactly those.
TEST_F(EditorEditTest, PasteInsertsAtTheSelectionStartAndItsUndoRestoresTheFile) {
    forEachSelection([this](CEditorFiles& files, const SelectionCase& c, std::uint32_t count) {
        ASSERT_TRUE(files.copySelection());
        const Frames clip = clipboardOf(files);
        // Into the same selection, then at a cursor at the end of the file.
        ASSERT_TRUE(files.pasteClipboard());
        EXPECT_EQ(framesOf(files), withInserted(original_, c.first, clip));
        expectSelected(files, c.first, count);
        ASSERT_TRUE(files.undoLast());
        EXPECT_EQ(framesOf(files), original_);

        CEditorFileEntry& entry = files.currentFile();
        entry.selectionStart = entry.selectionEnd = 1.0;
        ASSERT_TRUE(files.pasteClipboard());
        EXPECT_EQ(framesOf(files), withInserted(original_, c.frames, clip));
        expectSelected(files, c.frames, count);
        ASSERT_TRUE(files.undoLast());
        EXPECT_EQ(framesOf(files), original_);
    });
}

TEST_F(EditorEditTest, SilenceInsertsTheSelectionsLengthAndItsUndoRestoresTheFile) {
    forEachSelection([this](CEditorFiles& files, const SelectionCase& c, std::uint32_t count) {
        ASSERT_TRUE(files.insertSilence());
        EXPECT_EQ(framesOf(files), withInserted(original_, c.first, Frames(count, 0)));
        expectSelected(files, c.first, count);
        EXPECT_EQ(files.undoKind(), kEditorUndoSilence);
        ASSERT_TRUE(files.undoLast());
        EXPECT_EQ(framesOf(files), original_);
    });
}

TEST_F(EditorEditTest, TwoSecondsOfSilenceAreExactlyThoseFramesSelected) {
    auto files = open(3 * 44100);
    ASSERT_TRUE(files);
    selectFrames(*files, 22050, 22050 + 88199);
    ASSERT_TRUE(files->insertSilence());
    EXPECT_EQ(files->currentFile().frames, 5u * 44100);
    EXPECT_EQ(framesOf(*files), withInserted(original_, 22050, Frames(88200, 0)));
    expectSelected(*files, 22050, 88200);
}

// A paste of one frame: no selection can be seen, yet the undo takes out that one frame.
TEST_F(EditorEditTest, AOneFramePasteIsUndoneExactly) {
    auto files = open(100);
    ASSERT_TRUE(files);
    CEditorFileEntry& entry = files->currentFile();
    entry.selectionStart = editorFractionOf(40, 100);
    entry.selectionEnd = entry.selectionStart + 0.001;
    ASSERT_TRUE(files->copySelection());
    ASSERT_EQ(files->clipboard().count(), 1u);
    entry.selectionStart = entry.selectionEnd = 1.0;
    ASSERT_TRUE(files->pasteClipboard());
    EXPECT_EQ(framesOf(*files), withInserted(original_, 100, {original_[40]}));
    ASSERT_TRUE(files->undoLast());
    EXPECT_EQ(framesOf(*files), original_);
}

// Each refused edit leaves frames, selection, clipboard and undo as they were.
TEST_F(EditorEditTest, RefusedEditsLeaveTheModelAsItWas) {
    struct Refusal {
        std::string what;
        std::uint32_t first, last; // selected frames; first == last: the cursor there
        bool (CEditorFiles::*edit)();
    };
    // The small clipboard holds 50000 frames, the main block 380000.
    const Refusal refusals[] = {
        {"cut of the whole file", 0, 99999, &CEditorFiles::cutSelection},
        {"cut without a selection", 500, 500, &CEditorFiles::cutSelection},
        {"copy without a selection", 500, 500, &CEditorFiles::copySelection},
        {"copy longer than the clipboard", 100, 50100, &CEditorFiles::copySelection},
        {"cut longer than the clipboard", 100, 50100, &CEditorFiles::cutSelection},
        {"paste beyond the main block", 10, 10, &CEditorFiles::pasteClipboard},
        {"silence beyond the main block", 0, 80000, &CEditorFiles::insertSilence},
        {"undo with nothing to undo", 10, 20, &CEditorFiles::undoLast},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        auto files = open(100000);
        ASSERT_TRUE(files);
        // Grow the file close to the main block's end, keeping a full clipboard.
        selectFrames(*files, 0, 49999);
        ASSERT_TRUE(files->copySelection());
        for (int i = 0; i < 5; ++i) {
            files->currentFile().selectionStart = files->currentFile().selectionEnd = 1.0;
            ASSERT_TRUE(files->pasteClipboard());
        }
        files->clearUndo();
        const Frames before = framesOf(*files);
        const Frames clip = clipboardOf(*files);
        ASSERT_EQ(before.size(), 350000u);
        CEditorFileEntry& entry = files->currentFile();
        if (r.first == r.last)
            entry.selectionStart = entry.selectionEnd = editorFractionOf(r.first, entry.frames);
        else
            selectFrames(*files, r.first, r.last == 99999 ? entry.frames - 1 : r.last);
        const double start = entry.selectionStart, end = entry.selectionEnd;
        EXPECT_FALSE((files.get()->*r.edit)());
        EXPECT_EQ(framesOf(*files), before);
        EXPECT_EQ(clipboardOf(*files), clip);
        EXPECT_EQ(entry.selectionStart, start);
        EXPECT_EQ(entry.selectionEnd, end);
        EXPECT_EQ(files->undoKind(), kEditorUndoNone);
    }
}

// Silence without a selection and a paste with nothing copied insert nothing, and that is
// no failure: the file, the selection and the undo stay as they were.
TEST_F(EditorEditTest, InsertionsOfNothingSucceedAndChangeNothing) {
    struct Case {
        std::string what;
        std::uint32_t first, last; // first == last: the cursor there
        bool (CEditorFiles::*edit)();
    };
    const Case cases[] = {
        {"silence without a selection", 50, 50, &CEditorFiles::insertSilence},
        {"paste at the cursor with nothing copied", 50, 50, &CEditorFiles::pasteClipboard},
        {"paste over a selection with nothing copied", 20, 60, &CEditorFiles::pasteClipboard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto files = open(100);
        ASSERT_TRUE(files);
        CEditorFileEntry& entry = files->currentFile();
        if (c.first == c.last)
            entry.selectionStart = entry.selectionEnd = editorFractionOf(c.first, entry.frames);
        else
            selectFrames(*files, c.first, c.last);
        const double start = entry.selectionStart, end = entry.selectionEnd;
        EXPECT_TRUE((files.get()->*c.edit)());
        EXPECT_EQ(framesOf(*files), original_);
        EXPECT_EQ(entry.selectionStart, start);
        EXPECT_EQ(entry.selectionEnd, end);
        EXPECT_EQ(files->undoKind(), kEditorUndoNone);
    }
}

} // namespace
