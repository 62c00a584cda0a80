#include "core/engine/WavPcmReader.h"

#include "core/engine/tests/WavTestFiles.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> readAll(CWavPcmReader& reader, std::size_t step) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> buffer(step);
    for (;;) {
        const std::size_t got = reader.read(buffer.data(), buffer.size());
        out.insert(out.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(got));
        if (got < buffer.size())
            return out;
    }
}

} // namespace

TEST(WavPcmReader, ReadsOnlyTheSamplesWhereverTheDataChunkSits) {
    const auto pcm = pcmPattern(4000);
    const std::vector<std::uint8_t> list(37, 'L'); // odd length: a pad byte follows
    struct Case {
        const char* name;
        CWavFileBuilder file;
        std::size_t expectedBytes;
    };
    std::vector<Case> cases;
    cases.push_back({"plain", CWavFileBuilder().fmt().data(pcm), pcm.size()});
    cases.push_back({"chunks around the data",
                     CWavFileBuilder()
                         .chunk("LIST", list)
                         .fmt()
                         .chunk("junk", list)
                         .data(pcm)
                         .chunk("LIST", list),
                     pcm.size()});
    cases.push_back({"extensible PCM", CWavFileBuilder().extensibleFmt(1).data(pcm), pcm.size()});
    // A writer that died before fixing the sizes up, or a cut copy: keep what the file holds.
    cases.push_back(
        {"data size past the end", CWavFileBuilder().fmt().data(pcm, 0xFFFFFFF0u), pcm.size()});
    cases.push_back(
        {"half a frame at the end",
         CWavFileBuilder().fmt().data(std::vector<std::uint8_t>(pcm.begin(), pcm.end() - 2)),
         pcm.size() - 4});

    const fs::path path = wavScratchFolder() / "reader.wav";
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.file.write(path);
        CWavPcmReader reader;
        ASSERT_EQ(reader.open(path.string()), WavOpenResult::ok);
        EXPECT_EQ(reader.pcmBytes(), c.expectedBytes);
        const auto samples = readAll(reader, 1000);
        EXPECT_FALSE(reader.failed());
        ASSERT_EQ(samples.size(), c.expectedBytes);
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), pcm.begin()));
    }
}

TEST(WavPcmReader, RefusesWhatIsNotCdAudio) {
    const auto pcm = pcmPattern(400);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        WavOpenResult expected;
    };
    const std::vector<Case> cases = {
        {"48000 Hz", CWavFileBuilder().fmt(2, 48000).data(pcm).bytes(), WavOpenResult::notCdAudio},
        {"mono", CWavFileBuilder().fmt(1).data(pcm).bytes(), WavOpenResult::notCdAudio},
        {"24-bit", CWavFileBuilder().fmt(2, 44100, 24).data(pcm).bytes(),
         WavOpenResult::notCdAudio},
        {"float", CWavFileBuilder().fmt(2, 44100, 32, 3).data(pcm).bytes(),
         WavOpenResult::notCdAudio},
        {"extensible float", CWavFileBuilder().extensibleFmt(3).data(pcm).bytes(),
         WavOpenResult::notCdAudio},
        {"no data chunk", CWavFileBuilder().fmt().chunk("LIST", pcm).bytes(),
         WavOpenResult::notWave},
        {"no format chunk", CWavFileBuilder().data(pcm).bytes(), WavOpenResult::notWave},
        {"short format chunk", CWavFileBuilder().chunk("fmt ", {1, 0, 2, 0}).data(pcm).bytes(),
         WavOpenResult::notWave},
        {"not RIFF", pcm, WavOpenResult::notWave},
        {"empty file", {}, WavOpenResult::notWave},
    };
    const fs::path path = wavScratchFolder() / "refused.wav";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWavFileBuilder::writeBytes(path, c.bytes);
        CWavPcmReader reader;
        EXPECT_EQ(reader.open(path.string()), c.expected);
        std::uint8_t byte = 0;
        EXPECT_EQ(reader.read(&byte, 1), 0u);
    }
}

TEST(WavPcmReader, MissingFileAndFolder) {
    CWavPcmReader reader;
    EXPECT_EQ(reader.open((wavScratchFolder() / "missing.wav").string()),
              WavOpenResult::cannotOpen);
    // A folder opens for reading on Linux but has no file size.
    EXPECT_EQ(reader.open(wavScratchFolder().string()), WavOpenResult::cannotReadSize);
}
