/*
 * Checks what loading makes of a file: its rate, format, length and samples, the encoder settings
 * taken from the options, the refusals, and the progress and cancel path. Most tests build
 * CEditorFiles by hand in the same order: setOptions, then the path in the current entry, then
 * loadFile. The callback and the UI hooks have to be in place before loadFile, as they are called
 * while it runs.
 */
#include "EditorTestFiles.h"

#include "core/base/UiHooks.h"
#include "core/model/AudioOptions.h"

#include <gtest/gtest.h>

namespace {

using testsupport::makeFixture;
using testsupport::toneGraph;
using testsupport::writeWav16;

TEST(EditorLoadTest, AFileIsReadWithItsOwnRateAndTheOptionsEncoderSettings) {
    struct Case {
        std::string name;
        unsigned rate;
        std::vector<std::string> codec;
        int formatType;
    };
    // The format number follows the extension, whatever its case: .wav gives 0, .MP3 gives 1 and
    // .ogg gives 2. The fixtures last one second, so the expected frame count equals the rate.
    const Case cases[] = {
        {"own96.wav", 96000, {"-c:a", "pcm_s16le"}, 0},
        {"own48.MP3", 48000, {"-c:a", "libmp3lame", "-f", "mp3"}, 1},
        {"own22.ogg", 22050, {"-c:a", "libvorbis"}, 2},
    };
    // These two values must turn up in the entry as compression and sampleType, while rate and
    // format come from the file itself.
    CAudioOptions options;
    options.exportCompress = 5;
    options.exportSampleType = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = makeFixture(c.name, toneGraph(c.rate, 2, 1.0, 440, 660), c.codec);
        ASSERT_FALSE(path.empty());
        CEditorFiles files(kSmallBlocks);
        ASSERT_TRUE(files.setOptions(&options));
        files.currentFile().path = path;
        ASSERT_TRUE(files.loadFile());
        const CEditorFileEntry& entry = files.currentFile();
        EXPECT_EQ(entry.rate, static_cast<int>(c.rate));
        EXPECT_EQ(entry.qualityIndex, getQualityTypeOfRate(static_cast<int>(c.rate)));
        EXPECT_EQ(entry.formatType, c.formatType);
        EXPECT_EQ(entry.compression, 5);
        EXPECT_EQ(entry.sampleType, 2);
        EXPECT_FALSE(entry.modified);
        if (c.formatType == 0)
            EXPECT_EQ(entry.frames, c.rate);
        else
            EXPECT_NEAR(entry.frames, c.rate, 2304.0) << "the decoder's scanned length";
        EXPECT_DOUBLE_EQ(entry.duration, static_cast<double>(entry.frames) / c.rate);
    }
}

TEST(EditorLoadTest, AMonoFileArrivesOnBothSides) {
    // Both ends of the 16-bit range are included, so any scaling or overflow while the sample is
    // doubled onto the two sides would show.
    const std::vector<std::int16_t> samples = {100, -200, 300, 32767, -32768};
    auto files = openEditor(writeWav16("mono.wav", 44100, 1, samples));
    ASSERT_TRUE(files);
    std::vector<std::uint32_t> expected;
    for (std::int16_t s : samples)
        expected.push_back(editorFrame(s, s));
    EXPECT_EQ(framesOf(*files), expected);
}

// Each refusal leaves nothing to edit.
TEST(EditorLoadTest, UnsupportedFilesAreRefused) {
    struct Case {
        std::string what;
        std::string path;
    };
    // The last case is one frame longer than the 380000 the small main block holds, so it tests
    // the exact limit.
    const Case cases[] = {
        {"32000 Hz", writeWav16("rate32000.wav", 32000, 2, std::vector<std::int16_t>(2000, 7))},
        {"three channels",
         makeFixture("three.wav", "aevalsrc=0.1|0.2|0.3:s=44100:d=0.5", {"-c:a", "pcm_s16le"})},
        {"an empty file", writeWav16("empty.wav", 44100, 2, {})},
        {"an unknown extension",
         makeFixture("tone.aif", toneGraph(44100, 2, 0.5, 440), {"-f", "aiff"})},
        {"a missing file", testsupport::fixturePath("missing.wav")},
        {"more than the main block", writeFramesWav("large.wav", 44100, patternFrames(380001))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEditorFiles files(kSmallBlocks);
        // This has to succeed first: its result tells whether the sample blocks could be reserved,
        // and without them a refusal by loadFile would prove nothing about the file.
        ASSERT_TRUE(files.setOptions(nullptr));
        files.currentFile().path = c.path;
        EXPECT_FALSE(files.loadFile());
        EXPECT_EQ(files.currentFile().frames, 0u);
    }
}

TEST(EditorLoadTest, ProgressRunsFromZeroToOneAndACancelRefusesTheLoad) {
    // Fractions are frame / (N - 1), so 250001 frames give a divisor of 250000, and steps of
    // 100000 frames land on exactly 0.0, 0.4 and 0.8 before the closing 1.0.
    const std::string path = writeFramesWav("progress.wav", 44100, patternFrames(250001));
    for (int cancelAt : {0, 2}) {
        SCOPED_TRACE(cancelAt);
        CEditorFiles files(kSmallBlocks);
        ASSERT_TRUE(files.setOptions(nullptr));
        std::vector<double> fractions;
        // The fraction is stored before the comparison, so the first call sees a size of 1. A
        // cancelAt of 0 therefore never cancels, and 2 cancels at the second report, after which
        // no further call may come.
        files.setProgressCallback([&](double fraction) {
            fractions.push_back(fraction);
            return static_cast<int>(fractions.size()) == cancelAt;
        });
        int pumps = 0;
        CUiHooks hooks;
        hooks.pumpMessages = [&pumps] { ++pumps; };
        installUiHooks(hooks);
        files.currentFile().path = path;
        const bool loaded = files.loadFile();
        // The hook refers to the local pumps, so it is taken out before the loop round ends and
        // the counter goes away.
        installUiHooks({});
        if (cancelAt == 0) {
            EXPECT_TRUE(loaded);
            EXPECT_EQ(fractions, (std::vector<double>{0.0, 0.4, 0.8, 1.0}));
            EXPECT_EQ(pumps, 3);
        } else {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(fractions.size(), 2u);
            EXPECT_EQ(files.currentFile().frames, 0u);
        }
    }
}

// A file of one frame: the progress and the cursor take fraction 0.
TEST(EditorLoadTest, AOneFrameFileLoadsWithoutDividingByZero) {
    CEditorFiles files(kSmallBlocks);
    ASSERT_TRUE(files.setOptions(nullptr));
    std::vector<double> fractions;
    files.setProgressCallback([&](double fraction) {
        fractions.push_back(fraction);
        return false;
    });
    // Two interleaved samples make one stereo frame, left -5 and right 9, for which N - 1 is 0.
    files.currentFile().path = writeWav16("one.wav", 44100, 2, {-5, 9});
    ASSERT_TRUE(files.loadFile());
    EXPECT_EQ(fractions, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(framesOf(files), (std::vector<std::uint32_t>{editorFrame(-5, 9)}));
}

} // namespace
