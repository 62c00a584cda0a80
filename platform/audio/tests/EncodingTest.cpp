#include "platform/audio/AudioError.h"
#include "platform/audio/EncoderCommands.h"
#include "platform/audio/PipeEncoder.h"
#include "platform/audio/WavFileWriter.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/Signal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sndfile.h>
#include <sys/stat.h>

using namespace platform::audio;
using namespace testsupport;
using testing::HasSubstr;

namespace {

TEST(EncoderCommandsTest, RatesAreWrittenInExactKilohertz) {
    const std::pair<unsigned, const char*> cases[] = {
        {11025, "11.025"}, {22050, "22.05"}, {44100, "44.1"},  {48000, "48"},
        {32000, "32"},     {8000, "8"},      {16001, "16.001"}};
    for (auto [rate, text] : cases)
        EXPECT_EQ(formatKilohertz(rate), text) << rate;
}

TEST(EncoderCommandsTest, ArgumentVectorsCarryRateBitrateChannelsAndThePathAsOneArgument) {
    const std::string path = "/tmp/a \"quoted\" name; rm -rf x.mp3";
    EXPECT_EQ(mp3EncoderArguments(44100, 2, 192, path),
              (std::vector<std::string>{"lame", "-r", "-s", "44.1", "--bitwidth", "16", "-b", "192",
                                        "-", path}));
    EXPECT_EQ(mp3EncoderArguments(22050, 1, 128, path),
              (std::vector<std::string>{"lame", "-r", "-s", "22.05", "--bitwidth", "16", "-b",
                                        "128", "-m", "m", "-", path}));
    auto ogg = oggEncoderArguments(48000, 1, 160, path);
    EXPECT_EQ(ogg, (std::vector<std::string>{oggEncoderProgram(), "-r", "-R", "48000", "-C", "1",
                                             "-b", "160", "-o", path, "-"}));
    EXPECT_TRUE(ogg[0] == "oggenc2" || ogg[0] == "oggenc");
}

TEST(EncoderCommandsTest, VorbisBitrateLimitsAreKnownBeforeStarting) {
    struct Case {
        unsigned rate, channels;
        int kbps;
        bool accepted;
    };
    const Case cases[] = {{44100, 2, 192, true}, {44100, 2, 320, true},  {48000, 2, 112, true},
                          {22050, 2, 112, true}, {22050, 2, 192, false}, {11025, 2, 112, false},
                          {96000, 2, 192, false}};
    for (const Case& c : cases)
        EXPECT_EQ(vorbisAcceptsBitrate(c.rate, c.channels, c.kbps), c.accepted)
            << c.rate << " Hz " << c.kbps << " kbps";
}

struct WavCase {
    WavSampleType type;
    int subtype;
    double step; // quantisation step of the type
};

class WavWriterTest : public testing::TestWithParam<std::tuple<WavCase, bool /*rf64*/>> {};

TEST_P(WavWriterTest, FloatFramesAreStoredInTheTypeAndClippedNotWrapped) {
    auto [c, rf64] = GetParam();
    std::string path =
        fixturePath("written-") + std::to_string(int(c.type)) + (rf64 ? "-rf64" : "") + ".wav";
    auto writer = WavFileWriter::create(path, 96000, 2, c.type, rf64, SampleFormat::Float32);
    ASSERT_TRUE(writer);
    EXPECT_FALSE(std::filesystem::exists(path)) << "only complete files get the final name";
    const float frames[] = {0.25f, -0.5f, 1.5f, -1.5f, 0.999f, -1.0f, 0.0f, 0.125f};
    ASSERT_TRUE(writer->write(frames, sizeof frames));
    ASSERT_TRUE(writer->finish());

    std::ifstream raw(path, std::ios::binary);
    char magic[4] = {};
    raw.read(magic, 4);
    EXPECT_EQ(std::string(magic, 4), rf64 ? "RF64" : "RIFF");

    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, c.subtype);
    EXPECT_EQ(info.samplerate, 96000);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frames, 4);
    float back[8] = {};
    sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    ASSERT_EQ(sf_readf_float(file, back, 4), 4);
    sf_close(file);
    const float expected[] = {0.25f, -0.5f, 1.0f, -1.0f, 0.999f, -1.0f, 0.0f, 0.125f};
    for (int i = 0; i < 8; ++i) {
        float want = c.type == WavSampleType::Float32 ? frames[i] : expected[i];
        EXPECT_NEAR(back[i], want, c.step * 1.5) << "sample " << i;
    }
    for (const auto& entry : std::filesystem::directory_iterator(fixtureFolder()))
        EXPECT_EQ(entry.path().string().find(".part-"), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    SampleTypes, WavWriterTest,
    testing::Combine(testing::Values(WavCase{WavSampleType::Int16, SF_FORMAT_PCM_16, 1.0 / 32768},
                                     WavCase{WavSampleType::Int24, SF_FORMAT_PCM_24, 1.0 / 8388608},
                                     WavCase{WavSampleType::Int32, SF_FORMAT_PCM_32, 1e-7},
                                     WavCase{WavSampleType::Float32, SF_FORMAT_FLOAT, 1e-7}),
                     testing::Bool()));

TEST(WavWriterTest, SixteenBitInputIsWrittenAsGiven) {
    std::string path = fixturePath("from16.wav");
    auto writer =
        WavFileWriter::create(path, 22050, 1, WavSampleType::Int16, false, SampleFormat::Int16);
    ASSERT_TRUE(writer);
    const std::int16_t samples[] = {100, -32768, 32767, 0};
    ASSERT_TRUE(writer->write(samples, sizeof samples));
    ASSERT_TRUE(writer->finish());
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    std::int16_t back[4] = {};
    EXPECT_EQ(sf_readf_short(file, back, 4), 4);
    sf_close(file);
    EXPECT_EQ(std::vector<std::int16_t>(back, back + 4),
              std::vector<std::int16_t>(samples, samples + 4));
}

// The writer converts float frames to 16 bits itself: its files are those of libsndfile's
// own clipping conversion, byte for byte, over a sweep of every kind of float (each 4099th
// bit pattern: both signs, denormals, beyond full scale, infinities and NaNs) and the
// rounding edges, written in pieces that do not divide its own.
TEST(WavWriterTest, SixteenBitFilesAreThoseOfLibsndfilesOwnConversion) {
    std::vector<float> samples;
    for (std::uint64_t bits = 0; bits < (1ull << 32); bits += 4099) {
        const auto pattern = static_cast<std::uint32_t>(bits);
        float value = 0.0f;
        std::memcpy(&value, &pattern, sizeof value);
        samples.push_back(value);
    }
    for (float step : {0.5f, 1.0f, 1.5f, 32766.5f, 32767.0f, 32767.5f, 32768.0f}) {
        for (float sign : {1.0f, -1.0f}) {
            const float value = sign * step / 32768.0f;
            samples.insert(samples.end(), {value, std::nextafter(value, 0.0f),
                                           std::nextafter(value, 2.0f * value)});
        }
    }
    samples.resize(samples.size() / 2 * 2);
    const auto frames = static_cast<sf_count_t>(samples.size() / 2);
    for (bool rf64 : {false, true}) {
        SCOPED_TRACE(rf64 ? "RF64" : "WAV");
        const std::string ours = fixturePath(rf64 ? "ours16.rf64" : "ours16.wav");
        auto writer = WavFileWriter::create(ours, 44100, 2, WavSampleType::Int16, rf64,
                                            SampleFormat::Float32);
        ASSERT_TRUE(writer);
        for (sf_count_t done = 0; done < frames;) {
            const sf_count_t piece = std::min<sf_count_t>(frames - done, 1000 + done % 7);
            ASSERT_TRUE(writer->write(samples.data() + 2 * done, piece * 2 * sizeof(float)));
            done += piece;
        }
        ASSERT_TRUE(writer->finish());

        const std::string theirs = fixturePath(rf64 ? "libsndfile16.rf64" : "libsndfile16.wav");
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = (rf64 ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(theirs.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
        ASSERT_EQ(sf_writef_float(file, samples.data(), frames), frames);
        sf_close(file);

        auto bytesOf = [](const std::string& path) {
            std::ifstream in(path, std::ios::binary);
            return std::vector<char>(std::istreambuf_iterator<char>(in), {});
        };
        const std::vector<char> written = bytesOf(ours);
        const std::vector<char> expected = bytesOf(theirs);
        ASSERT_EQ(written.size(), expected.size());
        const auto differ = std::mismatch(written.begin(), written.end(), expected.begin());
        EXPECT_TRUE(differ.first == written.end())
            << "first difference at byte " << differ.first - written.begin();
    }
}

// A file of several megabytes, whose written parts go to the disk while later ones are still
// being written, reads back whole in every sample type.
TEST(WavWriterTest, ALongFileReadsBackWhole) {
    constexpr sf_count_t kFrames = 1'600'000; // 6.4 MB at 16 bits, 12.8 MB as floats
    std::vector<float> samples(2 * kFrames);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(static_cast<int>(i % 65521) - 32760) / 32768.0f;
    for (WavSampleType type : {WavSampleType::Int16, WavSampleType::Float32}) {
        const bool floats = type == WavSampleType::Float32;
        SCOPED_TRACE(floats ? "float" : "16-bit");
        const std::string path = fixturePath(floats ? "long-float.wav" : "long16.wav");
        auto writer = WavFileWriter::create(path, 44100, 2, type, false, SampleFormat::Float32);
        ASSERT_TRUE(writer);
        for (sf_count_t done = 0; done < kFrames;) {
            const sf_count_t piece = std::min<sf_count_t>(kFrames - done, 20000);
            ASSERT_TRUE(writer->write(samples.data() + 2 * done, piece * 2 * sizeof(float)));
            done += piece;
        }
        ASSERT_TRUE(writer->finish());
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr);
        std::vector<float> read(samples.size());
        EXPECT_EQ(sf_readf_float(file, read.data(), kFrames), kFrames);
        sf_close(file);
        EXPECT_EQ(info.frames, kFrames);
        // Every sample is a multiple of 2^-15, which 16 bits hold exactly.
        EXPECT_TRUE(read == samples);
    }
}

TEST(WavWriterTest, AnUnwritableFolderFails) {
    EXPECT_FALSE(WavFileWriter::create("/nonexistent-folder/x.wav", 44100, 2, WavSampleType::Int16,
                                       false, SampleFormat::Float32));
    EXPECT_EQ(getLastErrorCode(), static_cast<int>(AudioError::FileOpen));
}

TEST(WavWriterTest, AnAbandonedFileLeavesNothingBehind) {
    std::string path = fixturePath("abandoned.wav");
    {
        auto writer = WavFileWriter::create(path, 44100, 2, WavSampleType::Int16, false,
                                            SampleFormat::Float32);
        float frame[2] = {0.1f, 0.2f};
        ASSERT_TRUE(writer->write(frame, sizeof frame));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    for (const auto& entry : std::filesystem::directory_iterator(fixtureFolder()))
        EXPECT_EQ(entry.path().string().find("abandoned.wav.part"), std::string::npos);
}

TEST(WavWriterTest, ANewFileFollowsTheUmaskAndAReadOnlyOneIsRefused) {
    for (mode_t mask : {022, 077, 000}) {
        const std::string path = fixturePath("mode-" + std::to_string(mask) + ".wav");
        const mode_t previous = ::umask(mask);
        auto writer = WavFileWriter::create(path, 44100, 2, WavSampleType::Int16, false,
                                            SampleFormat::Float32);
        const bool finished = writer && writer->finish();
        ::umask(previous);
        ASSERT_TRUE(finished);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask) << "umask " << mask;
    }
    const std::string kept = fixturePath("read-only.wav");
    std::ofstream(kept) << "old";
    ::chmod(kept.c_str(), 0444);
    EXPECT_FALSE(
        WavFileWriter::create(kept, 44100, 2, WavSampleType::Int16, false, SampleFormat::Float32));
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
}

TEST(PipeEncoderTest, SamplesReachTheProgramAndItsSuccessIsChecked) {
    std::string out = fixturePath("piped.raw");
    std::string error;
    auto encoder = PipeEncoder::start({"tee", out}, out, error);
    ASSERT_TRUE(encoder) << error;
    std::vector<std::int16_t> samples(200000, 1234);
    ASSERT_TRUE(encoder->write(samples.data(), samples.size() * 2));
    ASSERT_TRUE(encoder->finish()) << encoder->error();
    EXPECT_EQ(std::filesystem::file_size(out), samples.size() * 2);
}

TEST(PipeEncoderTest, FailuresCarryTheEncodersOwnMessage) {
    std::string out = fixturePath("never.raw");
    std::string error;
    // Exits with an error once its input ends.
    auto failing = PipeEncoder::start(
        {"sh", "-c", "cat >/dev/null; echo 'Unsupported sample rate' >&2; exit 3"}, out, error);
    ASSERT_TRUE(failing) << error;
    std::int16_t frame[2] = {1, 2};
    EXPECT_TRUE(failing->write(frame, sizeof frame));
    EXPECT_FALSE(failing->finish());
    EXPECT_THAT(failing->error(), HasSubstr("exit status 3"));
    EXPECT_THAT(failing->error(), HasSubstr("Unsupported sample rate"));
    EXPECT_EQ(getLastErrorCode(), static_cast<int>(AudioError::Encoder));

    // Stops reading at once: the write into the dead pipe fails instead of killing us.
    auto dead =
        PipeEncoder::start({"sh", "-c", "echo 'cannot open output' >&2; exit 1"}, out, error);
    ASSERT_TRUE(dead);
    std::vector<std::int16_t> block(1 << 16);
    bool wrote = true;
    for (int i = 0; i < 64 && wrote; ++i)
        wrote = dead->write(block.data(), block.size() * 2);
    EXPECT_FALSE(wrote);
    EXPECT_THAT(dead->error(), HasSubstr("cannot open output"));
    EXPECT_FALSE(dead->finish());

    // Exits well but writes nothing.
    auto silent = PipeEncoder::start({"sh", "-c", "cat >/dev/null"}, out, error);
    ASSERT_TRUE(silent);
    EXPECT_TRUE(silent->write(frame, sizeof frame));
    EXPECT_FALSE(silent->finish());
    EXPECT_THAT(silent->error(), HasSubstr("wrote no data"));

    EXPECT_FALSE(PipeEncoder::start({"no-such-encoder-program"}, out, error));
    EXPECT_THAT(error, HasSubstr("no-such-encoder-program"));
}

} // namespace
