#include "core/engine/FileEncoder.h"
#include "core/engine/AudioFileReader.h"
#include "platform/audio/AudioError.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/Signal.h"
#include "testsupport/ThreadCount.h"
#include "testsupport/engine/CollectedMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sys/stat.h>
#include <thread>

using namespace testsupport;
using testing::HasSubstr;

namespace {

// Interleaved float frames of a tone: 440 Hz on the left (and 660 Hz on the right).
std::vector<float> toneFrames(unsigned rate, unsigned channels, double seconds, float amp = 0.5f) {
    std::size_t frames = static_cast<std::size_t>(rate * seconds);
    std::vector<float> out(frames * channels);
    for (std::size_t f = 0; f < frames; ++f)
        for (unsigned c = 0; c < channels; ++c)
            out[f * channels + c] =
                amp *
                static_cast<float>(std::sin(2 * std::numbers::pi * (c ? 660 : 440) * f / rate));
    return out;
}

bool writeInBlocks(CFileEncoder& encoder, const std::vector<float>& frames, unsigned channels) {
    const std::size_t total = frames.size() / channels;
    for (std::size_t done = 0; done < total; done += 4410) {
        auto count = static_cast<unsigned>(std::min<std::size_t>(4410, total - done));
        if (!encoder.writeFloat(frames.data() + done * channels, count))
            return false;
    }
    return true;
}

bool leftoversBeside(const std::string& path) {
    std::string prefix = std::filesystem::path(path).filename().string() + ".part-";
    for (const auto& entry : std::filesystem::directory_iterator(fixtureFolder()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            return true;
    return false;
}

TEST(FileEncoderTest, CompressedFormatsRefuseRatesAbove48000WithTheirMessage) {
    CCollectedMessages messages;
    CFileEncoder encoder;
    std::string path = fixturePath("high.mp3");
    EXPECT_FALSE(encoder.start(path, 2, kExportFormatMp3, 3, 0, 96000, false, true));
    EXPECT_FALSE(
        encoder.start(fixturePath("high.ogg"), 2, kExportFormatOgg, 3, 0, 96000, false, true));
    auto shown = messages.all();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "File Encoder");
    EXPECT_EQ(shown[0].text,
              "Cannot use sample rates higher than 48000 in compressed formats (MP3 and OGG).");
    EXPECT_EQ(shown[0].details, "Please select Options from the top toolbar and set the sample "
                                "rate (quality) or export format");
    EXPECT_FALSE(std::filesystem::exists(path));
}

struct WavCase {
    int sampleType;
    const char* codec;
};

TEST(FileEncoderTest, WavFromFloatFramesUsesTheSampleTypeAtAnyRate) {
    const WavCase cases[] = {
        {0, "pcm_s16le"}, {1, "pcm_s24le"}, {2, "pcm_s32le"}, {3, "pcm_f32le"}};
    CCollectedMessages messages;
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.codec);
        std::string path = fixturePath("type") + std::to_string(c.sampleType) + ".wav";
        CFileEncoder encoder;
        ASSERT_TRUE(encoder.start(path, 2, kExportFormatWav, 3, c.sampleType, 96000, false, true));
        auto frames = toneFrames(96000, 2, 0.5);
        ASSERT_TRUE(writeInBlocks(encoder, frames, 2));
        EXPECT_FALSE(std::filesystem::exists(path)) << "the file appears when complete";
        ASSERT_TRUE(encoder.stop());
        const ProbedStream probed = probeStream(path);
        EXPECT_EQ(probed.codec, c.codec);
        EXPECT_EQ(probed.rate, 96000u);
        EXPECT_EQ(probed.channels, 2u);
        CAudioFileReader reader;
        ASSERT_TRUE(reader.open(path, 96000, false, true));
        EXPECT_EQ(reader.getLength(), 48000);
        EXPECT_FALSE(leftoversBeside(path));
    }
    EXPECT_TRUE(messages.all().empty());
}

TEST(FileEncoderTest, Rf64IsWrittenOnRequestAndSixteenBitFramesPassUnchanged) {
    std::string path = fixturePath("large.wav");
    CFileEncoder encoder;
    ASSERT_TRUE(encoder.start(path, 2, kExportFormatWav, 0, 0, 44100, true, false));
    std::vector<std::int16_t> frames = {1000, -1000, 32767, -32768};
    ASSERT_TRUE(encoder.write16(frames.data(), 2));
    ASSERT_TRUE(encoder.stop());
    std::ifstream file(path, std::ios::binary);
    char magic[4];
    file.read(magic, 4);
    EXPECT_EQ(std::string(magic, 4), "RF64");
    CAudioFileReader reader;
    ASSERT_TRUE(reader.open(path, 44100, false, false));
    std::uint32_t packed = 0;
    ASSERT_TRUE(reader.readFrame16(packed));
    EXPECT_EQ(static_cast<std::int16_t>(packed & 0xffff), 1000);
    EXPECT_EQ(static_cast<std::int16_t>(packed >> 16), -1000);
}

TEST(FileEncoderTest, TheMp3CommandLinePassesTheExactRateInKilohertzAndTheBitrate) {
    auto args = CFileEncoder::getCommandLine(kExportFormatMp3, 44100, 2, 3, "/x/y.mp3");
    EXPECT_THAT(args, testing::ElementsAre("lame", "-r", "-s", "44.1", "--bitwidth", "16", "-b",
                                           "192", "-", "/x/y.mp3"));
    EXPECT_THAT(CFileEncoder::getCommandLine(kExportFormatMp3, 11025, 2, 0, "a.mp3"),
                testing::Contains("11.025"));
    EXPECT_THAT(CFileEncoder::getCommandLine(kExportFormatMp3, 22050, 1, 6, "a.mp3"),
                testing::IsSupersetOf({"22.05", "320", "-m"}));
    EXPECT_EQ(CFileEncoder::getBitrate(0), 112);
    EXPECT_EQ(CFileEncoder::getBitrate(6), 320);
    EXPECT_EQ(CFileEncoder::getBitrate(9), 192);
}

struct CompressedCase {
    int format;
    unsigned rate;
    unsigned channels;
    int bitrateIndex;
};

class CompressedEncodingTest : public testing::TestWithParam<CompressedCase> {};

TEST_P(CompressedEncodingTest, TheFileHasTheRateChannelsDurationAndTone) {
    const CompressedCase c = GetParam();
    CCollectedMessages messages;
    std::string path = fixturePath("piped-") + std::to_string(c.rate) + "-" +
                       std::to_string(c.channels) +
                       (c.format == kExportFormatMp3 ? ".mp3" : ".ogg");
    CFileEncoder encoder;
    ASSERT_TRUE(encoder.start(path, c.channels, c.format, c.bitrateIndex, 0, c.rate, false, true))
        << encoder.getLastError();
    ASSERT_TRUE(writeInBlocks(encoder, toneFrames(c.rate, c.channels, 2.0), c.channels));
    ASSERT_TRUE(encoder.stop()) << encoder.getLastError();
    EXPECT_TRUE(messages.all().empty());
    const ProbedStream probed = probeStream(path);
    EXPECT_EQ(probed.rate, c.rate);
    EXPECT_EQ(probed.channels, c.channels);
    EXPECT_NEAR(probed.seconds, 2.0, 0.1);
    EXPECT_EQ(probed.codec, c.format == kExportFormatMp3 ? "mp3" : "vorbis");
    CAudioFileReader reader;
    ASSERT_TRUE(reader.open(path, c.rate, false, true));
    EXPECT_NEAR(reader.getLength(), 2 * c.rate, c.rate / 100);
    std::vector<float> left;
    for (std::int64_t i = 0; i < reader.getLength(); ++i) {
        float frame[2];
        reader.readFrame(frame);
        left.push_back(frame[0]);
    }
    EXPECT_NEAR(peakFrequency(left, c.rate), 440, 1.0);
    EXPECT_NEAR(rms(slice(left, 4000, left.size() - 8000)), 0.5 / std::sqrt(2.0), 0.03);
    EXPECT_FALSE(leftoversBeside(path));
}

INSTANTIATE_TEST_SUITE_P(Encoders, CompressedEncodingTest,
                         testing::Values(CompressedCase{kExportFormatMp3, 44100, 2, 3},
                                         CompressedCase{kExportFormatMp3, 22050, 1, 0},
                                         CompressedCase{kExportFormatMp3, 48000, 2, 6},
                                         CompressedCase{kExportFormatOgg, 44100, 2, 3},
                                         CompressedCase{kExportFormatOgg, 48000, 1, 1}));

TEST(FileEncoderTest, AnOggBitrateTheEncoderRefusesIsReportedBeforeStarting) {
    CCollectedMessages messages;
    CFileEncoder encoder;
    std::string path = fixturePath("refused.ogg");
    EXPECT_FALSE(encoder.start(path, 2, kExportFormatOgg, 6, 0, 22050, false, true));
    auto shown = messages.all();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "File Encoder");
    EXPECT_THAT(shown[0].text, HasSubstr("320 kbps"));
    EXPECT_THAT(shown[0].text, HasSubstr("22050 Hz"));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(leftoversBeside(path));
}

// Puts a fake "lame" first on PATH for the scope.
class FakeEncoder {
public:
    explicit FakeEncoder(const std::string& script) {
        folder_ = fixturePath("fake-bin");
        std::filesystem::create_directories(folder_);
        std::string program = folder_ + "/lame";
        std::ofstream(program) << "#!/bin/sh\n" << script << "\n";
        ::chmod(program.c_str(), 0755);
        saved_ = std::getenv("PATH");
        ::setenv("PATH", (folder_ + ":" + saved_).c_str(), 1);
    }
    ~FakeEncoder() { ::setenv("PATH", saved_.c_str(), 1); }

private:
    std::string folder_;
    std::string saved_;
};

TEST(FileEncoderTest, AnEncoderThatDiesIsAWriteFailureWithItsOwnMessage) {
    FakeEncoder fake("echo 'lame: unsupported input format' >&2; exit 1");
    CCollectedMessages messages;
    std::string path = fixturePath("died.mp3");
    CFileEncoder encoder;
    ASSERT_TRUE(encoder.start(path, 2, kExportFormatMp3, 3, 0, 44100, false, true));
    EXPECT_FALSE(writeInBlocks(encoder, toneFrames(44100, 2, 3.0), 2));
    EXPECT_FALSE(encoder.stop());
    auto shown = messages.all();
    ASSERT_EQ(shown.size(), 1u) << "the failed write is shown once";
    EXPECT_EQ(shown[0].caption, "File Encoder");
    EXPECT_EQ(shown[0].text, "Failed to write to the encoder.");
    EXPECT_THAT(shown[0].details, HasSubstr("lame: unsupported input format"));
    EXPECT_THAT(shown[0].details, HasSubstr("Code = "));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(leftoversBeside(path));
}

// The caller goes on while the encoder has not read yet: a second of samples is more than the
// pipe holds. The fake encoder waits up to ten seconds for the test's mark before it reads,
// and notes when it gave up waiting.
TEST(FileEncoderTest, WritesGoOnWhileTheEncoderIsBehind) {
    const std::string mark = fixturePath("feeder-mark");
    const std::string gaveUp = fixturePath("feeder-gave-up");
    std::filesystem::remove(mark);
    std::filesystem::remove(gaveUp);
    FakeEncoder fake("for out; do :; done; i=0; while [ ! -e '" + mark +
                     "' ]; do i=$((i+1)); if [ $i -gt 500 ]; then touch '" + gaveUp +
                     "'; break; fi; sleep 0.02; done; cat > \"$out\"");
    const std::string path = fixturePath("behind.mp3");
    // A sanitizer starts a helper thread of its own once the process makes its first thread.
    std::thread([] {}).join();
    const std::size_t threadsBefore = threadCount();
    {
        CFileEncoder encoder;
        ASSERT_TRUE(encoder.start(path, 2, kExportFormatMp3, 3, 0, 44100, false, true));
        EXPECT_TRUE(writeInBlocks(encoder, toneFrames(44100, 2, 1.0), 2));
        std::ofstream{mark};
        EXPECT_TRUE(encoder.stop());
    }
    EXPECT_FALSE(std::filesystem::exists(gaveUp)) << "the writes waited for the encoder";
    EXPECT_EQ(std::filesystem::file_size(path), 44100u * 4u);
    EXPECT_EQ(threadCountSettled(threadsBefore), threadsBefore) << "no feeding thread left";
}

TEST(FileEncoderTest, AFailedExitOrAnEmptyFileFailsTheStop) {
    CCollectedMessages messages;
    {
        FakeEncoder fake("cat >/dev/null; echo 'lame: disk full' >&2; exit 2");
        CFileEncoder encoder;
        ASSERT_TRUE(
            encoder.start(fixturePath("exit.mp3"), 2, kExportFormatMp3, 3, 0, 44100, false, true));
        EXPECT_TRUE(writeInBlocks(encoder, toneFrames(44100, 2, 0.5), 2));
        EXPECT_FALSE(encoder.stop());
    }
    {
        FakeEncoder fake("cat >/dev/null");
        CFileEncoder encoder;
        ASSERT_TRUE(
            encoder.start(fixturePath("empty.mp3"), 2, kExportFormatMp3, 3, 0, 44100, false, true));
        EXPECT_TRUE(writeInBlocks(encoder, toneFrames(44100, 2, 0.5), 2));
        EXPECT_FALSE(encoder.stop());
    }
    auto shown = messages.all();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_THAT(shown[0].details, HasSubstr("exit status 2"));
    EXPECT_THAT(shown[0].details, HasSubstr("lame: disk full"));
    EXPECT_THAT(shown[1].details, HasSubstr("wrote no data"));
    EXPECT_FALSE(std::filesystem::exists(fixturePath("exit.mp3")));
    EXPECT_FALSE(std::filesystem::exists(fixturePath("empty.mp3")));
}

TEST(FileEncoderTest, AMissingFolderFailsTheStartWithItsMessage) {
    CCollectedMessages messages;
    CFileEncoder wav, mp3;
    EXPECT_FALSE(
        wav.start("/nonexistent-folder/a.wav", 2, kExportFormatWav, 3, 0, 44100, false, true));
    EXPECT_FALSE(
        mp3.start("/nonexistent-folder/a.mp3", 2, kExportFormatMp3, 3, 0, 44100, false, true));
    auto shown = messages.all();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Failed to start the encoder stream - uncomressed.");
    EXPECT_EQ(shown[0].details,
              "Code = " + std::to_string(static_cast<int>(platform::audio::AudioError::FileOpen)));
    EXPECT_EQ(shown[1].text, "Failed to start the encoder stream - compression.");
}

} // namespace
