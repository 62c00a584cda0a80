#include "data/heartbeat/HeartbeatClip.h"

#include "testsupport/AudioFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace data::heartbeat;

namespace {

constexpr double kRate = 44100.0;
// The breathwork generator's fastest heartbeat.
constexpr double kFastestBeatSeconds = 60.0 / 90.0;

testsupport::SoundFile readStaged(HeartSound sound) {
    const std::string path =
        std::string(ORVEN_HEARTBEAT_STAGE_DIR) + "/" + heartbeatClipName(sound);
    testsupport::SoundFile file = testsupport::readSoundFile(path);
    EXPECT_TRUE(file.opened) << path;
    return file;
}

// The frequency between 20 and 200 Hz with the most energy, by a plain DFT scan.
double strongestLowFrequency(const std::vector<float>& x) {
    double best = 0.0;
    double bestPower = -1.0;
    for (double hz = 20.0; hz <= 200.0; hz += 1.0) {
        double re = 0.0, im = 0.0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            re += x[i] * std::cos(2.0 * std::numbers::pi * hz * i / kRate);
            im += x[i] * std::sin(2.0 * std::numbers::pi * hz * i / kRate);
        }
        if (re * re + im * im > bestPower) {
            bestPower = re * re + im * im;
            best = hz;
        }
    }
    return best;
}

} // namespace

TEST(HeartbeatClip, StagedClipsAreMonoAndFitOneFastBeatWithRoomForTheGap) {
    const testsupport::SoundFile lub = readStaged(HeartSound::Lub);
    const testsupport::SoundFile dub = readStaged(HeartSound::Dub);
    ASSERT_FALSE(lub.samples.empty());
    ASSERT_FALSE(dub.samples.empty());
    EXPECT_EQ(lub.channels, 1);
    EXPECT_EQ(dub.channels, 1);
    EXPECT_EQ(lub.rate, 44100);
    const double together = static_cast<double>(lub.frames + dub.frames) / kRate;
    EXPECT_LT(together, 0.5 * kFastestBeatSeconds);
    EXPECT_GT(static_cast<double>(lub.frames) / kRate, 0.05);
    EXPECT_GT(static_cast<double>(dub.frames) / kRate, 0.05);
}

TEST(HeartbeatClip, EachClipStartsAndEndsSilentAndPeaksAtItsLevel) {
    for (HeartSound sound : {HeartSound::Lub, HeartSound::Dub}) {
        SCOPED_TRACE(heartbeatClipName(sound));
        const std::vector<float> x = makeHeartbeatClip(sound, kRate);
        ASSERT_GT(x.size(), 100u);
        EXPECT_NEAR(x.front(), 0.0f, 1e-6);
        EXPECT_NEAR(x.back(), 0.0f, 1e-6);
        float peak = 0.0f;
        float largestStep = 0.0f;
        for (std::size_t i = 0; i < x.size(); ++i) {
            peak = std::max(peak, std::abs(x[i]));
            if (i > 0)
                largestStep = std::max(largestStep, std::abs(x[i] - x[i - 1]));
        }
        EXPECT_NEAR(peak, kHeartbeatPeak, 1e-6);
        // No sample-to-sample jump that would be heard as a click.
        EXPECT_LT(largestStep, 0.05f);
    }
}

TEST(HeartbeatClip, LubIsDeeperThanDub) {
    const double lub = strongestLowFrequency(makeHeartbeatClip(HeartSound::Lub, kRate));
    const double dub = strongestLowFrequency(makeHeartbeatClip(HeartSound::Dub, kRate));
    EXPECT_GT(lub, 35.0);
    EXPECT_LT(lub, dub);
    EXPECT_LT(dub, 100.0);
}
