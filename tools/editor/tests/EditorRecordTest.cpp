#include "EditorTestFiles.h"

#include "core/model/AudioOptions.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Frames = std::vector<std::uint32_t>;
namespace fs = std::filesystem;

struct RecordCase {
    const char* what;
    unsigned takeRate; // 0: the recorder writes nothing (cancelled)
    std::uint32_t takeFrames;
    bool staleTake; // a take of an earlier failed insertion lies at the path
    // Counted at the file's rate, not the take's: 24000 frames at 48000 Hz last half a second,
    // which is 22050 frames at 44100 Hz.
    std::uint32_t insertedFrames;
};

TEST(EditorRecord, ATakeGoesInAtTheCursorAtTheFilesRateSelectedAndNothingElseDoes) {
    const RecordCase cases[] = {
        {"a take at the file's rate", 44100, 22050, false, 22050},
        {"a take at another rate is resampled", 48000, 24000, false, 22050},
        {"a cancelled recorder", 0, 0, false, 0},
        {"a cancelled recorder beside a stale take", 0, 0, true, 0},
    };
    const Frames original = patternFrames(44100);
    const std::string file = writeFramesWav("record-base.wav", 44100, original);
    const std::string take = (testsupport::scratchFolder("editor-record") / "take.wav").string();
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto files = openEditor(file);
        ASSERT_TRUE(files);
        // The level must reach the recorder unchanged, while format 1 and quality 4 must be
        // replaced by 0 and by the file's own quality, 2.
        CAudioOptions user;
        user.recordingLevel = 0.4;
        user.exportFormatType = 1;
        user.qualityType = 4;
        ASSERT_TRUE(files->setOptions(&user));
        files->currentFile().path = file;
        ASSERT_TRUE(files->loadFile());
        CEditorFileEntry& entry = files->currentFile();
        // The take goes in at frame 1000, the start of the selection, and the selected frames are
        // kept behind it.
        entry.selectionStart = editorFractionOf(1000, entry.frames);
        entry.selectionEnd = editorFractionOf(2000, entry.frames);
        fs::remove(take);
        // If these 500 old frames were taken for a new recording, the file would grow although the
        // recorder wrote nothing.
        if (c.staleTake)
            fs::copy_file(writeFramesWav("record-stale.wav", 44100, patternFrames(500, 9)), take);
        const Frames recorded = c.takeRate ? patternFrames(c.takeFrames, 3) : Frames{};
        const std::string source =
            c.takeRate ? writeFramesWav("record-take.wav", c.takeRate, recorded) : "";

        CAudioOptions asked;
        std::string askedPath;
        // Without an overwrite option copy_file fails on an existing target, so the path must be
        // free by the time the recorder runs.
        auto recorder = [&](const CAudioOptions& options, const std::string& path) {
            asked = options;
            askedPath = path;
            EXPECT_FALSE(fs::exists(path)) << "a stale take must be gone before recording";
            if (!source.empty())
                fs::copy_file(source, path);
        };
        // A cancelled recorder is no failure: the call returns true and the file stays as it was.
        ASSERT_TRUE(files->recordAndPaste(recorder, take));

        EXPECT_EQ(askedPath, take);
        EXPECT_EQ(asked.qualityType, 2) << "the take is made at the file's rate";
        EXPECT_EQ(asked.exportFormatType, 0);
        EXPECT_EQ(asked.recordingLevel, 0.4);
        EXPECT_EQ(entry.frames, original.size() + c.insertedFrames);
        EXPECT_FALSE(fs::exists(take));
        // The checks below need inserted frames; with 0 the expected selection end would be frame
        // 999, before its start.
        if (c.insertedFrames == 0) {
            EXPECT_EQ(framesOf(*files), original);
            continue;
        }
        Frames got = framesOf(*files);
        EXPECT_TRUE(std::equal(original.begin(), original.begin() + 1000, got.begin()));
        EXPECT_TRUE(std::equal(original.begin() + 1000, original.end(),
                               got.begin() + 1000 + c.insertedFrames));
        // Only a take that needs no resampling can be compared sample by sample.
        if (c.takeRate == 44100) {
            EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), got.begin() + 1000));
        }
        EXPECT_EQ(editorFrameOf(entry.selectionStart, entry.frames), 1000u);
        EXPECT_EQ(editorFrameOf(entry.selectionEnd, entry.frames), 1000u + c.insertedFrames - 1);
        // Unlike a clipboard paste, an inserted take leaves nothing to undo.
        EXPECT_EQ(files->undoKind(), kEditorUndoNone);
    }
}

TEST(EditorRecord, WithoutARecorderOrAFileNothingIsRecorded) {
    auto files = std::make_unique<CEditorFiles>(kSmallBlocks);
    ASSERT_TRUE(files->setOptions(nullptr));
    bool ran = false;
    // With no file loaded the call must be refused before the recorder is started, or a take would
    // be made with nowhere to go.
    EXPECT_FALSE(files->recordAndPaste(
        [&](const CAudioOptions&, const std::string&) { ran = true; }, "unused.wav"));
    EXPECT_FALSE(ran);
    auto loaded = openEditor(writeFramesWav("record-none.wav", 44100, patternFrames(100)));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->recordAndPaste({}, "unused.wav"));
}

} // namespace
