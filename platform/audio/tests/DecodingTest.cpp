/*
 * Makes short tone files with an encoder and checks that FileDecoder and ResamplingReader give
 * back the right length, pitch, level and samples. The parameterised tests run over combinations
 * of codec, source rate and channel count, and fixture() hands them the files. Most of them first
 * read a file from start to end, then seek about and compare what comes out with that first read.
 * FileDecoder counts in frames of the file's own channel count, while ResamplingReader counts in
 * bytes of stereo frames at the session rate. The plain tests at the end cover 16-bit output,
 * looping and files that cannot be opened.
 */
#include "platform/audio/AudioError.h"
#include "platform/audio/FileDecoder.h"
#include "platform/audio/ResamplingReader.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

using namespace platform::audio;
using namespace testsupport;

namespace {

// One row of the format table. The name goes into file and test names, so it must be unique: three
// rows share the extension wav.
struct Codec {
    const char* name;
    const char* extension;
    // Encoder arguments, handed unchanged to makeFixture().
    std::vector<std::string> options;
    // Selects the level tolerance only; the samples after a seek must match exactly for lossy
    // formats too.
    bool lossless;
};

// The 16-bit WAV row has to stay first, because SixteenBitFramesMatchTheFloatFrames takes it by
// index.
const Codec kCodecs[] = {
    {"wav16", "wav", {"-c:a", "pcm_s16le"}, true},
    {"wav24", "wav", {"-c:a", "pcm_s24le"}, true},
    {"wavfloat", "wav", {"-c:a", "pcm_f32le"}, true},
    {"flac", "flac", {"-c:a", "flac"}, true},
    {"mp3", "mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}, false},
    {"ogg", "ogg", {"-c:a", "libvorbis", "-q:a", "6"}, false},
};

// A whole number of seconds gives a whole number of frames at each rate used, for example 66150 at
// 22050 Hz. The two sides have different pitches, so swapped or mixed channels fail the frequency
// checks.
constexpr double kSeconds = 3.0;
constexpr double kLeftHz = 440.0;
constexpr double kRightHz = 660.0;

// One fixture per codec, rate and channel count, made once per test process.
std::string fixture(const Codec& codec, unsigned rate, unsigned channels) {
    // Lives as long as the process and has no lock, so fixture() must be called from one thread at
    // a time.
    static std::map<std::string, std::string> made;
    std::string name = std::string(codec.name) + "-" + std::to_string(rate) + "-" +
                       std::to_string(channels) + "." + codec.extension;
    auto found = made.find(name);
    if (found != made.end())
        return found->second;
    std::string path =
        makeFixture(name, toneGraph(rate, channels, kSeconds, kLeftHz, kRightHz), codec.options);
    // Whatever path came back is kept, an empty one too, so a second call with the same key does
    // not run the encoder again.
    made[name] = path;
    return path;
}

// Reads from the decoder's current position until a read returns no frames, which leaves the
// decoder at its end. A caller that wants the whole file must pass a freshly opened decoder.
std::vector<float> readAll(FileDecoder& decoder) {
    std::vector<float> all;
    // Room for 1000 frames, not samples. A short read appends just the frames it got, so old data
    // at the back of the block never reaches the result.
    std::vector<float> block(1000 * decoder.info().channels);
    while (std::size_t got = decoder.read(block.data(), 1000))
        all.insert(all.end(), block.begin(),
                   block.begin() + static_cast<long>(got * decoder.info().channels));
    return all;
}

// Output is always two floats per frame, so 600 frames ask for 4800 bytes. The full count is
// expected even across the end of the source, where the reader fills up with silence.
std::vector<float> readFrames(ResamplingReader& reader, std::size_t frames) {
    std::vector<float> out(frames * 2);
    std::size_t bytes = reader.read(out.data(), out.size() * sizeof(float));
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_EQ(bytes, out.size() * sizeof(float));
    return out;
}

// GoogleTest finds this by argument lookup and prints the name in failure messages instead of the
// bytes of the struct.
void PrintTo(const Codec& codec, std::ostream* out) {
    *out << codec.name;
}

class DecodingTest
    : public testing::TestWithParam<std::tuple<Codec, unsigned /*rate*/, unsigned /*channels*/>> {
protected:
    const Codec& codec() const { return std::get<0>(GetParam()); }
    unsigned rate() const { return std::get<1>(GetParam()); }
    unsigned channels() const { return std::get<2>(GetParam()); }
    // Cheap to call repeatedly: only the first call for a combination makes the file.
    std::string path() const { return fixture(codec(), rate(), channels()); }
    std::int64_t expectedFrames() const { return static_cast<std::int64_t>(rate() * kSeconds); }
};

TEST_P(DecodingTest, ScanGivesTheExactDecodedLengthAndContent) {
    ASSERT_FALSE(path().empty());
    auto decoder = FileDecoder::open(path(), false);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->info().rate, rate());
    EXPECT_EQ(decoder->info().channels, channels());
    std::vector<float> all = readAll(*decoder);
    const auto decodedFrames = static_cast<std::int64_t>(all.size() / channels());
    EXPECT_EQ(decoder->info().frames, decodedFrames);
    // MP3 encoders add padding around the sound, so this holds for such a file only when the
    // decoder trims it: three seconds at 44100 Hz must give exactly 132300 frames.
    EXPECT_EQ(decodedFrames, expectedFrames());

    auto left = channel(all, channels(), 0);
    EXPECT_NEAR(peakFrequency(left, rate()), kLeftHz, 0.5);
    // Joint-stereo coding takes a little level off; lossless formats keep it.
    const double levelTolerance = codec().lossless ? 0.002 : 0.02;
    // A sine of amplitude 0.5 has an RMS of about 0.3536, so a lossy file may measure from about
    // 0.334 to 0.374.
    EXPECT_NEAR(rms(left), 0.5 / std::sqrt(2.0), levelTolerance);
    if (channels() == 2) {
        EXPECT_NEAR(peakFrequency(channel(all, 2, 1), rate()), kRightHz, 0.5);
    }
}

TEST_P(DecodingTest, SeekThenReadEqualsReadingFromTheStart) {
    auto decoder = FileDecoder::open(path(), false);
    ASSERT_TRUE(decoder);
    // This also leaves the decoder at the end of the file, so the first seek below has to work
    // from there.
    const std::vector<float> all = readAll(*decoder);
    const std::int64_t frames = decoder->info().frames;
    const unsigned ch = channels();
    // Forward, backward, far, near, and inside the last block.
    for (std::int64_t target : {frames / 2, std::int64_t{1}, std::int64_t{12345}, frames - 700,
                                std::int64_t{4095}, std::int64_t{0}, frames - 10}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(decoder->seek(target));
        EXPECT_EQ(decoder->position(), target);
        std::vector<float> got(500 * ch);
        std::size_t read = decoder->read(got.data(), 500);
        // Near the end a read comes back short: from frames - 10 only 10 of the 500 frames asked
        // for remain.
        std::size_t expected =
            static_cast<std::size_t>(std::min<std::int64_t>(500, frames - target));
        ASSERT_EQ(read, expected);
        for (std::size_t i = 0; i < read * ch; ++i)
            ASSERT_EQ(got[i], all[static_cast<std::size_t>(target) * ch + i]) << "sample " << i;
    }
}

// Once a file was scanned, a compressed one is positioned from the seek point nearest before
// the target and decoded forward: the frames are those of a read from the start, at the start,
// inside the first packet, mid-file, going back and forth, and in the last frames.
TEST_P(DecodingTest, SeekFromAPointOfTheScanEqualsReadingFromTheStart) {
    // Must come before the second open below, which relies on the scan made here.
    auto scanned = FileDecoder::open(path(), false);
    ASSERT_TRUE(scanned);
    const std::vector<float> all = readAll(*scanned);
    const std::int64_t frames = scanned->info().frames;
    const unsigned ch = channels();
    // Not the same as lossy: FLAC is lossless but still counts as compressed here.
    const bool compressed = std::string(codec().extension) != "wav";
    // Opened anew, so that the point comes from the scan remembered for the file.
    auto decoder = FileDecoder::open(path(), false, FileDecoder::LengthScan::Later);
    ASSERT_TRUE(decoder);
    // From a point: yes, no, or as the format's last page falls.
    enum class Point { Used, Unused, Either };
    // The order matters, as the expectation depends on where the previous read stopped. After
    // frames / 2 and a read of 500, the last entry lies only 100 frames ahead, so no point is
    // expected. The same frames / 2 is expected to use one both from a new decoder and when coming
    // back from the end.
    const struct {
        std::int64_t frame;
        Point point;
    } cursors[] = {
        {frames / 2, Point::Used},
        {0, Point::Unused},
        {100, Point::Unused},
        {frames * 3 / 4, Point::Either},
        {frames / 3, Point::Either},
        {frames - 600, Point::Either},
        {frames - 1, Point::Either},
        {frames / 2, Point::Used},
        {frames / 2 + 600, Point::Unused},
    };
    for (const auto& cursor : cursors) {
        SCOPED_TRACE(cursor.frame);
        ASSERT_TRUE(decoder->seek(cursor.frame));
        EXPECT_EQ(decoder->position(), cursor.frame);
        // Either checks nothing about the point for compressed files; the samples must still
        // match.
        if (!compressed || cursor.point == Point::Unused) {
            EXPECT_FALSE(decoder->lastSeekUsedAPoint());
        } else if (cursor.point == Point::Used) {
            EXPECT_TRUE(decoder->lastSeekUsedAPoint());
        }
        std::vector<float> got(500 * ch);
        const std::size_t read = decoder->read(got.data(), 500);
        ASSERT_EQ(read,
                  static_cast<std::size_t>(std::min<std::int64_t>(500, frames - cursor.frame)));
        for (std::size_t i = 0; i < read * ch; ++i)
            ASSERT_EQ(got[i], all[static_cast<std::size_t>(cursor.frame) * ch + i])
                << "sample " << i;
    }
}

// Opened to scan its length later, a file reads and seeks as one scanned at once, at the
// source's rate and at another, and its length comes out the same once scanned.
TEST_P(DecodingTest, ALengthScannedLaterChangesNoFrameAndEndsTheSame) {
    // The second rate always differs from the first: a 44100 Hz file is also run at 48000, the
    // others at 44100.
    for (const unsigned sessionRate : {rate(), 44100u == rate() ? 48000u : 44100u}) {
        SCOPED_TRACE(sessionRate);
        auto now = ResamplingReader::open(FileDecoder::open(path(), false), sessionRate,
                                          SampleFormat::Float32);
        auto later =
            ResamplingReader::open(FileDecoder::open(path(), false, FileDecoder::LengthScan::Later),
                                   sessionRate, SampleFormat::Float32);
        ASSERT_TRUE(now && later);
        // Shows that the second reader really starts without the scanned count; otherwise the
        // comparisons below would prove nothing.
        EXPECT_FALSE(later->sourceInfo().frames == now->sourceInfo().frames);
        const std::int64_t length = now->length();
        // These seeks come before finishLength(), so the second reader must place them without the
        // final length. Both readers make the same calls and so stay in step.
        for (const std::int64_t target : {length / 2, std::int64_t{3}, length / 3}) {
            SCOPED_TRACE(target);
            ASSERT_TRUE(now->seek(target));
            ASSERT_TRUE(later->seek(target));
            EXPECT_EQ(readFrames(*later, 2000), readFrames(*now, 2000));
        }
        ASSERT_TRUE(later->finishLength());
        EXPECT_EQ(later->sourceInfo().frames, now->sourceInfo().frames);
        EXPECT_EQ(later->length(), length);
        // Across the end: the last frames, then silence.
        ASSERT_TRUE(now->seek(length - 300));
        ASSERT_TRUE(later->seek(length - 300));
        EXPECT_EQ(readFrames(*later, 600), readFrames(*now, 600));
    }
}

TEST_P(DecodingTest, ResampledToTheSessionRateKeepsPitchLengthAndSeeks) {
    for (unsigned sessionRate : {44100u, 48000u}) {
        SCOPED_TRACE(sessionRate);
        auto reader = ResamplingReader::open(FileDecoder::open(path(), false), sessionRate,
                                             SampleFormat::Float32);
        ASSERT_TRUE(reader);
        const std::int64_t sourceFrames = reader->sourceInfo().frames;
        // Multiplying first matters in integers, where 44100 / 48000 alone would be 0. For
        // example, 144000 frames at 48000 Hz become 132300 at 44100.
        EXPECT_EQ(reader->length(), sourceFrames * sessionRate / rate());
        const auto length = static_cast<std::size_t>(reader->length());
        // The extra 1000 frames serve the silence check and keep the index in range when a read
        // after a seek runs past the end.
        std::vector<float> all = readFrames(*reader, length + 1000);
        auto left = channel(all, 2, 0), right = channel(all, 2, 1);
        EXPECT_NEAR(peakFrequency(slice(left, 0, length), sessionRate), kLeftHz, 0.5);
        // Leaves out 1000 frames at each end, so that the edges of the resampled sound do not
        // affect the level.
        EXPECT_NEAR(rms(slice(left, 1000, length - 2000)), 0.5 / std::sqrt(2.0),
                    codec().lossless ? 0.002 : 0.02);
        if (channels() == 1) {
            EXPECT_EQ(left, right);
        } else {
            EXPECT_NEAR(peakFrequency(slice(right, 0, length), sessionRate), kRightHz, 0.5);
        }
        // Past the end only silence.
        EXPECT_EQ(peak(slice(left, length, 1000)), 0.0f);
        EXPECT_EQ(peak(slice(right, length, 1000)), 0.0f);

        for (std::int64_t target :
             {std::int64_t(length / 3), std::int64_t{77}, std::int64_t(length - 300)}) {
            SCOPED_TRACE(target);
            ASSERT_TRUE(reader->seek(target));
            std::vector<float> got = readFrames(*reader, 600);
            // Allows a tiny rounding difference, unlike the exact comparison made at the source's
            // own rate.
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_NEAR(got[i], all[static_cast<std::size_t>(target) * 2 + i], 1e-6)
                    << "sample " << i;
        }
    }
}

// At the file's own rate nothing is resampled: the frames are the decoder's, a mono channel on
// both sides, from the start and after any seek.
TEST_P(DecodingTest, AtTheSourcesRateTheFramesAreTheDecodersOwn) {
    auto decoder = FileDecoder::open(path(), false);
    ASSERT_TRUE(decoder);
    const std::vector<float> decoded = readAll(*decoder);
    const unsigned ch = channels();
    auto reader =
        ResamplingReader::open(FileDecoder::open(path(), false), rate(), SampleFormat::Float32);
    ASSERT_TRUE(reader);
    const auto length = static_cast<std::size_t>(reader->length());
    // Guards the loop below, which indexes the decoded samples by the reader's length.
    ASSERT_EQ(length * ch, decoded.size());
    // The 100 extra frames are just enough for the last seek below: from length - 400, a read of
    // 500 ends at length + 100.
    const std::vector<float> all = readFrames(*reader, length + 100);
    for (std::size_t f = 0; f < length; ++f)
        for (unsigned side = 0; side < 2; ++side)
            ASSERT_EQ(all[f * 2 + side], decoded[f * ch + (ch == 2 ? side : 0)]) << "frame " << f;
    EXPECT_EQ(peak(slice(channel(all, 2, 0), length, 100)), 0.0f);
    for (std::int64_t target : {std::int64_t(length / 2), std::int64_t{3}, std::int64_t{5000},
                                std::int64_t(length - 400)}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(reader->seek(target));
        const std::vector<float> got = readFrames(*reader, 500);
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], all[static_cast<std::size_t>(target) * 2 + i]) << "sample " << i;
    }
}

// Gives names such as flac_44100_2ch. GoogleTest accepts only letters, digits and underscores here
// and needs each name to be unique, which limits what a codec may be called.
std::string caseName(const testing::TestParamInfo<DecodingTest::ParamType>& info) {
    return std::string(std::get<0>(info.param).name) + "_" +
           std::to_string(std::get<1>(info.param)) + "_" + std::to_string(std::get<2>(info.param)) +
           "ch";
}

// Six codecs, three rates and two channel counts make 36 runs of each TEST_P. A new row in kCodecs
// joins them without further changes.
INSTANTIATE_TEST_SUITE_P(Formats, DecodingTest,
                         testing::Combine(testing::ValuesIn(kCodecs),
                                          testing::Values(22050u, 44100u, 48000u),
                                          testing::Values(1u, 2u)),
                         caseName);

TEST(ResamplingReaderTest, SixteenBitFramesMatchTheFloatFrames) {
    Codec wav = kCodecs[0];
    // The file's rate is half the session rate, so the 16-bit output is checked after resampling
    // and not just as a copy of the file's samples.
    std::string file = fixture(wav, 22050, 2);
    auto floats =
        ResamplingReader::open(FileDecoder::open(file, false), 44100, SampleFormat::Float32);
    auto shorts =
        ResamplingReader::open(FileDecoder::open(file, false), 44100, SampleFormat::Int16);
    ASSERT_TRUE(floats && shorts);
    std::vector<float> f(4000 * 2);
    std::vector<std::int16_t> s(4000 * 2);
    // Sizes are in bytes, 4 per float and 2 per 16-bit sample, so both readers deliver the same
    // 4000 frames.
    floats->read(f.data(), f.size() * 4);
    shorts->read(s.data(), s.size() * 2);
    // Full scale is 32768, so 0.5 corresponds to 16384; the tolerance is one 16-bit step.
    for (std::size_t i = 0; i < f.size(); ++i)
        ASSERT_NEAR(s[i] / 32768.0, f[i], 1.0 / 32768);
}

TEST(ResamplingReaderTest, ALoopingSourceContinuesWithoutSilenceOrGap) {
    std::string file =
        makeFixture("loop.wav", toneGraph(44100, 2, 0.5, 440, 440), {"-c:a", "pcm_f32le"});
    auto reader =
        ResamplingReader::open(FileDecoder::open(file, true), 48000, SampleFormat::Float32);
    ASSERT_TRUE(reader);
    // The length is that of one pass, though the reader goes on: half a second is 22050 frames in
    // the file and 24000 at 48000 Hz.
    ASSERT_EQ(reader->length(), 24000);
    // 220 whole cycles: the loop joins without a step, and every pass reads the same.
    std::vector<float> all = readFrames(*reader, 24000 * 3);
    // Each frame is compared with the one a pass earlier. The first 1000 frames of the first pass
    // are left out, because they have no earlier pass leading into them.
    for (std::size_t frame = 24000 + 1000; frame < 24000 * 3; ++frame)
        ASSERT_NEAR(all[frame * 2], all[(frame - 24000) * 2], 1e-6) << frame;
    EXPECT_NEAR(peakFrequency(channel(all, 2, 0), 48000), 440.0, 0.2);
}

TEST(FileDecoderTest, UnreadableFilesFailWithTheirCode) {
    EXPECT_FALSE(FileDecoder::open(fixturePath("missing.wav"), false));
    EXPECT_EQ(getLastErrorCode(), static_cast<int>(AudioError::FileOpen));
    std::string text = fixturePath("not-audio.wav");
    FILE* file = std::fopen(text.c_str(), "w");
    std::fputs("this is not a sound file at all", file);
    // Closing writes the buffered text out, so the decoder finds a file that exists but holds no
    // sound.
    std::fclose(file);
    EXPECT_FALSE(FileDecoder::open(text, false));
    EXPECT_NE(getLastErrorCode(), 0);
}

} // namespace
