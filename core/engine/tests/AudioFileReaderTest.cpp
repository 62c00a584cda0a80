#include "core/engine/AudioFileReader.h"

#include "testsupport/AudioFiles.h"
#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace testsupport;

namespace {

std::string wavTone(const std::string& name, unsigned rate, unsigned channels, double seconds) {
    return makeFixture(name, toneGraph(rate, channels, seconds, 440, 660), {"-c:a", "pcm_s16le"});
}

std::vector<float> readFrames(CAudioFileReader& reader, std::size_t frames, bool& allRead) {
    std::vector<float> out(frames * 2);
    allRead = true;
    for (std::size_t i = 0; i < frames; ++i)
        allRead = reader.readFrame(&out[2 * i]) && allRead;
    return out;
}

TEST(AudioFileReaderTest, AMonoFileReadsAsIdenticalSidesAtTwiceItsLength) {
    std::string path = wavTone("mono22050.wav", 22050, 1, 2.0);
    CAudioFileReader reader;
    ASSERT_TRUE(reader.open(path, 44100, false, true));
    EXPECT_EQ(reader.getChannels(), 1u);
    EXPECT_EQ(reader.getSourceRate(), 22050u);
    EXPECT_EQ(reader.getSourceFrames(), 44100);
    EXPECT_EQ(reader.getLength(), 2 * reader.getSourceFrames());
    bool allRead = false;
    auto frames = readFrames(reader, 88200, allRead);
    EXPECT_TRUE(allRead);
    auto left = channel(frames, 2, 0);
    EXPECT_EQ(left, channel(frames, 2, 1));
    EXPECT_NEAR(peakFrequency(left, 44100), 440, 0.5);
}

TEST(AudioFileReaderTest, ReadingPastTheEndGivesSilenceUntilARewind) {
    std::string path = wavTone("short.wav", 44100, 2, 0.5);
    CAudioFileReader reader;
    ASSERT_TRUE(reader.open(path, 48000, false, true));
    ASSERT_EQ(reader.getLength(), 24000);
    bool allRead = false;
    auto tone = readFrames(reader, 24000, allRead);
    auto after = readFrames(reader, 12000, allRead);
    EXPECT_TRUE(allRead) << "the reader keeps delivering frames after the end";
    EXPECT_GT(peak(tone), 0.4f);
    EXPECT_EQ(peak(after), 0.0f);
    reader.rewind();
    auto again = readFrames(reader, 24000, allRead);
    EXPECT_EQ(again, tone);
}

TEST(AudioFileReaderTest, SeekingGivesExactlyTheFramesReadFromTheStart) {
    for (std::string path :
         {wavTone("seek.wav", 44100, 2, 3.0),
          makeFixture("seek.mp3", toneGraph(44100, 2, 3.0, 440, 660), {"-c:a", "libmp3lame"})}) {
        SCOPED_TRACE(path);
        CAudioFileReader reader;
        ASSERT_TRUE(reader.open(path, 48000, false, true));
        bool allRead = false;
        auto all = readFrames(reader, static_cast<std::size_t>(reader.getLength()), allRead);
        for (std::int64_t target : {std::int64_t{100000}, std::int64_t{5}, std::int64_t{60001}}) {
            reader.seek(target);
            auto got = readFrames(reader, 6000, allRead);
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_NEAR(got[i], all[static_cast<std::size_t>(target) * 2 + i], 1e-6)
                    << target << " sample " << i;
        }
    }
}

// Ten minutes in, a frame is past what single-precision seconds can tell apart; the sweep's
// known value at every frame shows that the seek lands on exactly the frame asked for.
TEST(AudioFileReaderTest, SeeksLandOnTheExactFrameTenMinutesIn) {
    std::string path = makeFixture("sweep.wav", "aevalsrc=0.5*sin(2*PI*(100+t)*t):s=44100:d=600",
                                   {"-c:a", "pcm_s16le"});
    CAudioFileReader reader;
    ASSERT_TRUE(reader.open(path, 44100, false, true));
    ASSERT_EQ(reader.getLength(), 44100LL * 600);
    for (std::int64_t target :
         {std::int64_t{26000001}, std::int64_t{25999999}, std::int64_t{13337}}) {
        reader.seek(target);
        for (std::int64_t frame = target; frame < target + 16; ++frame) {
            float got[2];
            ASSERT_TRUE(reader.readFrame(got));
            double t = static_cast<double>(frame) / 44100;
            double expected = 0.5 * std::sin(2 * std::numbers::pi * (100 + t) * t);
            ASSERT_NEAR(got[0], expected, 2.0 / 32768) << "frame " << frame;
        }
    }
}

TEST(AudioFileReaderTest, SixteenBitFramesAndBlocksCarryTheSameSamples) {
    std::string path = wavTone("sixteen.wav", 44100, 2, 1.0);
    CAudioFileReader floats, shorts;
    ASSERT_TRUE(floats.open(path, 44100, false, true));
    ASSERT_TRUE(shorts.open(path, 44100, false, false));
    std::vector<float> block(CAudioFileReader::kBlockFrames * 2);
    unsigned frames = 0;
    ASSERT_TRUE(floats.readBlock(block.data(), frames));
    EXPECT_EQ(frames, CAudioFileReader::kBlockFrames);
    for (unsigned i = 0; i < frames; ++i) {
        std::uint32_t packed = 0;
        ASSERT_TRUE(shorts.readFrame16(packed));
        auto left = static_cast<std::int16_t>(packed & 0xffff);
        auto right = static_cast<std::int16_t>(packed >> 16);
        ASSERT_NEAR(left / 32768.0, block[2 * i], 1.0 / 32768) << i;
        ASSERT_NEAR(right / 32768.0, block[2 * i + 1], 1.0 / 32768) << i;
    }
}

// The editor reads 16-bit blocks at the file's own rate: the same frames one by one give,
// exactly the file's length, then silence.
TEST(AudioFileReaderTest, SixteenBitBlocksAtTheFilesOwnRateMatchSingleFrames) {
    std::string path = wavTone("own-rate.wav", 22050, 1, 0.5);
    CAudioFileReader frames, blocks;
    ASSERT_TRUE(frames.open(path, 22050, false, false));
    ASSERT_TRUE(blocks.open(path, 0, false, false));
    EXPECT_EQ(blocks.getLength(), 11025);
    std::vector<std::uint32_t> got(11025 + 100);
    ASSERT_TRUE(blocks.readBlock16(got.data(), 7000));
    ASSERT_TRUE(blocks.readBlock16(got.data() + 7000, static_cast<unsigned>(got.size()) - 7000));
    for (std::size_t i = 0; i < 11025; ++i) {
        std::uint32_t packed = 0;
        ASSERT_TRUE(frames.readFrame16(packed));
        ASSERT_EQ(got[i], packed) << i;
    }
    EXPECT_NE(got[100] & 0xffff, 0u);
    EXPECT_EQ(got[100] & 0xffff, got[100] >> 16) << "mono arrives on both sides";
    for (std::size_t i = 11025; i < got.size(); ++i)
        ASSERT_EQ(got[i], 0u) << i;
}

TEST(AudioFileReaderTest, DurationsAndTheirTexts) {
    std::string path = wavTone("duration.wav", 48000, 2, 1.25);
    EXPECT_DOUBLE_EQ(CAudioFileReader::probeDuration(path), 1.25);
    EXPECT_EQ(CAudioFileReader::formatDuration(path), "00:00:01.250");
    EXPECT_EQ(CAudioFileReader::probeDuration(""), 0.0);
    EXPECT_EQ(CAudioFileReader::formatDuration(""), "");
    EXPECT_EQ(CAudioFileReader::probeDuration(fixturePath("missing.ogg")), 0.0);
    EXPECT_EQ(CAudioFileReader::formatDuration(fixturePath("missing.ogg")), "00:00:00.000");
}

TEST(AudioFileReaderTest, AFailedOpenReleasesTheFileOpenBefore) {
    CAudioFileReader reader;
    ASSERT_TRUE(reader.open(wavTone("first.wav", 44100, 2, 0.5), 44100, false, true));
    EXPECT_FALSE(reader.open(fixturePath("missing.wav"), 44100, false, true));
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.getLength(), 0);
    float frame[2] = {1, 1};
    EXPECT_FALSE(reader.readFrame(frame));
    EXPECT_EQ(frame[0], 0.0f);
}

} // namespace
