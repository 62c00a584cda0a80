#include "MusicRun.h"
#include "core/model/SegmentMusic.h"
#include "core/model/Segments.h"
#include "testsupport/SoundfontFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr const char* kTestFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr unsigned kMusicRepeatabilityRate = 44100;
constexpr unsigned kFrames = 4 * kMusicRepeatabilityRate;

std::unique_ptr<CSegment> composed(std::uint32_t seed, double drums, double fadeInSeconds) {
    seedRandomWith(seed);
    auto segment = CSegments::createSegment(TypeTrack::Music);
    static_cast<CSegmentMusic&>(*segment).drums.setValue(drums);
    segment->fadeInSeconds = fadeInSeconds;
    segment->fadeOutSeconds = 0.0;
    return segment;
}

double rmsOf(const std::vector<float>& frames, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = 2 * from; i < 2 * to; ++i)
        sum += static_cast<double>(frames[i]) * frames[i];
    return std::sqrt(sum / static_cast<double>(2 * (to - from)));
}

// The first frame where the two differ, or their length when none does.
std::size_t firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i / 2;
}

} // namespace

// The same piece and performance seed give the same frames on every stream of the process:
// after another piece played and stopped with its notes still sounding, and while that
// other piece is still open (the stream then plays a second loaded copy of the font). The
// piece fades in, so a trace of the other piece would stand out in its first blocks.
TEST(MusicRepeatability, ASeededPerformanceSoundsTheSameOnEveryStream) {
    testsupport::SoundfontFolder folder("repeat", kTestFont);
    auto piece = composed(21, 60, 1.0);
    auto other = composed(22, 90, 0.0);

    CMusicRun run;
    const std::vector<float> first = run.run(*piece, kFrames, 5);
    ASSERT_EQ(first.size(), 2u * kFrames) << run.error;
    EXPECT_GT(rmsOf(first, kMusicRepeatabilityRate, kFrames), 0.003);

    std::vector<float> overlapping;
    {
        CMusicRun between;
        ASSERT_TRUE(between.start(*other, kFrames, 6)) << between.error;
        const std::vector<float> otherFrames = between.render(kFrames);
        ASSERT_EQ(otherFrames.size(), first.size());
        EXPECT_NE(firstDifference(otherFrames, first), kFrames);
        EXPECT_GT(rmsOf(otherFrames, kFrames - kMusicRepeatabilityRate / 10, kFrames),
                  0.003); // still sounding
        overlapping = run.run(*piece, kFrames, 5);
    }
    EXPECT_EQ(firstDifference(overlapping, first), kFrames);

    const std::vector<float> after = run.run(*piece, kFrames, 5);
    EXPECT_EQ(firstDifference(after, first), kFrames);
}
