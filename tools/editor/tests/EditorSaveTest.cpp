/*
 * Checks saving: how a chosen name settles path and format, whether saved files read back as what
 * was edited, and what remains after a cancel or a failing encoder. Files are loaded with
 * openEditor, edited or marked as modified, and saved with saveFileAs or over themselves with
 * saveFile. The result is then judged from outside, by probing the stream, reopening the file or
 * comparing its bytes. Each test that writes output successfully or cancels uses a folder of its
 * own, so leftovers can be counted.
 */
#include "EditorTestFiles.h"

#include "core/engine/AudioFileReader.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/engine/CollectedMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using testsupport::freshFolder;
using testsupport::makeFixture;
using testsupport::probeStream;
using testsupport::toneGraph;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Counts the direct entries only, subfolders included but not what is in them. The folder must
// exist, or the iterator throws.
std::size_t filesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Keeps the file name and replaces an earlier copy. Tests that save over the loaded file work on
// such a copy, so the source stays intact.
std::string copyInto(const fs::path& folder, const std::string& path) {
    const fs::path target = folder / fs::path(path).filename();
    fs::copy_file(path, target, fs::copy_options::overwrite_existing);
    return target.string();
}

TEST(EditorSaveTest, SavePathsTakeTheirFormatFromTheExtension) {
    struct Case {
        std::string chosen;
        int current;
        std::string path;
        int format;
    };
    // A known extension in any case decides the format and leaves the path alone. Without one, the
    // current format supplies it, and an unknown one is kept and extended: /a/x.txt with format 2
    // becomes /a/x.txt.ogg.
    const Case cases[] = {
        {"/a/x.wav", 1, "/a/x.wav", 0}, {"/a/x.MP3", 0, "/a/x.MP3", 1},
        {"/a/x.Ogg", 0, "/a/x.Ogg", 2}, {"/a/x", 1, "/a/x.mp3", 1},
        {"/a/x", 0, "/a/x.wav", 0},     {"/a/x.txt", 2, "/a/x.txt.ogg", 2},
    };
    for (const Case& c : cases) {
        // Starts at a value that is no format, so a call that fails to set it is noticed.
        int format = -1;
        EXPECT_EQ(CEditorFiles::savePathFor(c.chosen, c.current, format), c.path) << c.chosen;
        EXPECT_EQ(format, c.format) << c.chosen;
    }
}

// Content written in each format reads back as what was edited: WAV bit for bit, MP3 within
// one encoder frame of the length; the saved path and format become the entry's and the
// modified mark is cleared.
TEST(EditorSaveTest, SavedFilesHoldTheFormatTheirNameSays) {
    const fs::path folder = freshFolder("save-formats");
    const auto original = patternFrames(30000, 5);
    const std::string wav = writeFramesWav("save-source.wav", 48000, original);
    const std::string mp3 =
        makeFixture("save-source.mp3", toneGraph(44100, 2, 1.0, 440, 660), {"-c:a", "libmp3lame"});
    struct Case {
        std::string source;
        std::string name;
        const char* codec;
    };
    // The MP3 source saved as x.wav shows that the new name wins over the format the file was
    // loaded with.
    const Case cases[] = {
        {wav, "copy.wav", "pcm_s16le"},
        {mp3, "x.wav", "pcm_s16le"},
        {wav, "x.mp3", "mp3"},
        {wav, "x.ogg", "vorbis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto files = openEditor(c.source);
        ASSERT_TRUE(files);
        // Set by hand, as a freshly loaded file is unmodified and the clearing by the save could
        // not be seen.
        files->setModified(true);
        int format = -1;
        const std::string path = CEditorFiles::savePathFor((folder / c.name).string(),
                                                           files->currentFile().formatType, format);
        ASSERT_EQ(files->saveFileAs(path, format), EditorSaveResult::Saved);
        EXPECT_FALSE(files->isModified());
        EXPECT_EQ(files->currentFile().path, path);
        EXPECT_EQ(files->currentFile().formatType, format);
        const auto probed = probeStream(path);
        EXPECT_EQ(probed.codec, c.codec);
        EXPECT_EQ(probed.rate, static_cast<unsigned>(files->currentFile().rate));
        auto back = openEditor(path);
        ASSERT_TRUE(back);
        // Only WAV to WAV is compared bit for bit; for the other cases just the length is checked,
        // within 1152 frames.
        if (c.source == wav && format == 0)
            EXPECT_EQ(framesOf(*back), original);
        else
            EXPECT_NEAR(back->currentFile().frames, files->currentFile().frames, 1152.0);
    }
}

TEST(EditorSaveTest, A96kHzFileIsSavedAt96kHz) {
    const fs::path folder = freshFolder("save-96k");
    const auto original = patternFrames(9600, 9);
    auto files = openEditor(writeFramesWav("save-96k.wav", 96000, original));
    ASSERT_TRUE(files);
    // Cuts frames 100 to 199, leaving 9500 of 9600. The reopened file is compared with the edited
    // frames in memory, so the save must write the edit at the file's own rate.
    files->currentFile().selectionStart = editorFractionOf(100, 9600);
    files->currentFile().selectionEnd = editorFractionOf(199, 9600);
    ASSERT_TRUE(files->cutSelection());
    const std::string path = (folder / "cut96.wav").string();
    ASSERT_EQ(files->saveFileAs(path, 0), EditorSaveResult::Saved);
    auto back = openEditor(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentFile().rate, 96000);
    EXPECT_EQ(framesOf(*back), framesOf(*files));
}

// A cancel in the middle of writing over the loaded file (WAV or MP3) leaves that file as it
// was, no temporary file beside it, the mark set and the edit still undoable.
TEST(EditorSaveTest, ACancelledSaveLeavesTheFileByteForByte) {
    const fs::path folder = freshFolder("save-cancel");
    const std::string sources[] = {
        writeFramesWav("cancel.wav", 44100, patternFrames(250000, 3)),
        makeFixture("cancel.mp3", toneGraph(44100, 2, 6.0, 440, 660), {"-c:a", "libmp3lame"}),
    };
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        const std::string path = copyInto(folder, source);
        const std::string before = contentOf(path);
        // Taken anew in each round, after the copy: the folder holds one file in the first round
        // and two in the second. A temporary file left by the save would raise the count.
        const std::size_t count = filesIn(folder);
        auto files = openEditor(path);
        ASSERT_TRUE(files);
        files->currentFile().selectionStart = 0.25;
        files->currentFile().selectionEnd = 0.3;
        ASSERT_TRUE(files->cutSelection());
        files->setModified(true);
        int calls = 0;
        // Installed only after loading and cutting, so the calls counted are those of the save.
        // The first report lets it go on and the second cancels, when writing has already begun.
        files->setProgressCallback([&calls](double) { return ++calls == 2; });
        EXPECT_EQ(files->saveFile(), EditorSaveResult::Cancelled);
        EXPECT_EQ(contentOf(path), before);
        EXPECT_EQ(filesIn(folder), count);
        EXPECT_TRUE(files->isModified());
        EXPECT_EQ(files->undoKind(), kEditorUndoCut);
    }
}

// An encoder that cannot write keeps the mark, the path and the format, and its own message
// is the only one shown.
TEST(EditorSaveTest, AFailingEncoderKeepsTheMarkAndShowsOnlyItsMessage) {
    const std::string source = writeFramesWav("fail.wav", 44100, patternFrames(5000, 4));
    auto files = openEditor(source);
    ASSERT_TRUE(files);
    files->setModified(true);
    // Has to exist before the save, so that it collects the messages shown during it.
    CCollectedMessages shown;
    // The folder does not exist, so the encoder cannot create its output. Format 1 differs from
    // the loaded 0, which makes a path or format taken over too early visible.
    const std::string unwritable = testsupport::fixturePath("no-such-folder/out.mp3");
    EXPECT_EQ(files->saveFileAs(unwritable, 1), EditorSaveResult::Failed);
    EXPECT_TRUE(files->isModified());
    EXPECT_EQ(files->currentFile().path, source);
    EXPECT_EQ(files->currentFile().formatType, 0);
    const auto messages = shown.all();
    // Stops the test on any other count, as the next line reads the first message. A second
    // message, from the save itself, would also fail here.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "File Encoder");
    EXPECT_FALSE(fs::exists(unwritable));
}

} // namespace
