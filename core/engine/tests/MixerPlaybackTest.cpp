#include "core/engine/AudioMixer.h"

#include "MixerTestSession.h"
#include "core/engine/EngineMessage.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/AudioError.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/PlaybackClock.h"
#include "testsupport/Signal.h"
#include "testsupport/engine/DeviceByName.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <thread>

namespace audio = platform::audio;
using namespace std::chrono_literals;

namespace {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

bool haveTestServer() {
    audio::DeviceInfo info;
    return std::getenv("PULSE_SERVER") != nullptr && audio::getOutputDeviceInfo(1, info);
}

// A 10 s session of a 441 Hz tone and a mixer to play it.
struct ToneRun {
    CMixerTestSession session;
    CAudioMixer mixer;
    ToneRun() { session.addTone(session.addTrack(TypeTrack::Tone), 0.0, 10.0, 441.0); }
};

// The output number of a sink of the test's sound server; 0 when it is not listed.
// Plays a 441 Hz tone session from 2 s on and checks what the running mixer reports.
void playAndStop() {
    ToneRun run;
    CMixerTestSession& session = run.session;
    CAudioMixer& mixer = run.mixer;
    ASSERT_TRUE(mixer.startPlayback(session.params(0.2)));
    EXPECT_TRUE(mixer.isRunning());
    ASSERT_TRUE(waitUntil([&] { return mixer.getPlaybackPosition() > 2.3; }));
    double left = 0.0;
    double right = 0.0;
    ASSERT_TRUE(waitUntil([&] {
        mixer.getOutputLevel(left, right);
        return left > 0.0;
    }));
    // Peaks of the tone's 0.075 (15-bit steps).
    EXPECT_NEAR(left, 0.075, 0.005);
    EXPECT_NEAR(right, 0.075, 0.005);
    std::vector<double> values(16, -1.0);
    CSpectrumBands bands{16, values.data()};
    mixer.getSpectrum(bands);
    EXPECT_GT(*std::max_element(values.begin(), values.end()), 0.1);
    EXPECT_GE(*std::min_element(values.begin(), values.end()), 0.0);
    const double load = mixer.getCpuLoad();
    EXPECT_GE(load, 0.001);
    EXPECT_LE(load, 1.0);
    EXPECT_GT(mixer.takeLongestBlockSeconds(), 0.0);
    EXPECT_TRUE(session.errors.empty());
    mixer.stopPlayback();
    EXPECT_FALSE(mixer.isRunning());
    EXPECT_EQ(mixer.takeLongestBlockSeconds(), 0.0) << "no stream, no blocks";
    mixer.getSpectrum(bands);
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 0.0);
}

} // namespace

TEST(MixerPlaybackTest, PlaysOnTheNullDeviceReportsPositionAndLevelsAndStops) {
    audio::setNullPacing(audio::NullPacing::RealTime);
    ASSERT_TRUE(audio::initOutput(0, 44100));
    playAndStop();
    audio::freeOutput();
}

TEST(MixerPlaybackTest, PlaysToTheEndOfTheSessionAndKeepsSilent) {
    audio::setNullPacing(audio::NullPacing::Unpaced);
    ASSERT_TRUE(audio::initOutput(0, 44100));
    CMixerTestSession session;
    const int track = session.addTrack(TypeTrack::Tone);
    session.addTone(track, 0.0, 3.0, 441.0);
    CAudioMixer mixer;
    ASSERT_TRUE(mixer.startPlayback(session.params()));
    ASSERT_TRUE(waitUntil([&] { return !mixer.isRunning(); }));
    ASSERT_TRUE(waitUntil([&] { return mixer.getPlaybackPosition() > 3.5; }));
    double left = 1.0;
    double right = 1.0;
    ASSERT_TRUE(waitUntil([&] {
        mixer.getOutputLevel(left, right);
        return left == 0.0 && right == 0.0;
    }));
    mixer.stopPlayback();
    audio::freeOutput();
    audio::setNullPacing(audio::NullPacing::RealTime);
}

// The meters copy what was heard out of the ring while the feeder writes on round it (the
// unpaced device takes a 10 s session in a few seconds at most): what they read is the tone,
// and the sanitizer of threads sees no write over bytes being copied.
TEST(MixerPlaybackTest, MetersReadWhatWasHeardWhileTheFeederWritesRoundTheRing) {
    audio::setNullPacing(audio::NullPacing::Unpaced);
    ASSERT_TRUE(audio::initOutput(0, 44100));
    ToneRun run;
    ASSERT_TRUE(run.mixer.startPlayback(run.session.params()));
    int heard = 0;
    std::vector<double> values(16, 0.0);
    CSpectrumBands bands{16, values.data()};
    while (run.mixer.isRunning()) {
        double left = 0.0;
        double right = 0.0;
        run.mixer.getOutputLevel(left, right);
        if (left > 0.0) {
            ++heard;
            ASSERT_NEAR(left, 0.075, 0.005);
            ASSERT_NEAR(right, 0.075, 0.005);
        }
        run.mixer.getSpectrum(bands);
    }
    EXPECT_GT(heard, 0);
    EXPECT_TRUE(run.session.errors.empty());
    audio::freeOutput();
    audio::setNullPacing(audio::NullPacing::RealTime);
}

TEST(MixerPlaybackTest, PlaysOnTheSoundServersNullSink) {
    if (!haveTestServer()) {
        GTEST_SKIP() << "needs the private sound server of ./test.sh";
    }
    // A sink of its own: the default one carries other tests' sound into their monitors.
    testsupport::PrivateSink sink("mixer");
    ASSERT_TRUE(sink.loaded());
    ASSERT_TRUE(testsupport::openOutputByName(sink.name(), 44100));
    audio::OutputInfo info;
    ASSERT_TRUE(audio::getOutputInfo(info));
    ASSERT_FALSE(info.isNull);
    playAndStop();
    audio::freeOutput();
}

// Each block of a run leaves its times: as many blocks as were heard, up to the stream's
// queue more, each rendered within its fill and in no more processor time than it took.
// A new run keeps only its own.
TEST(MixerPlaybackTest, KeepsTheTimesOfEachBlockOfTheRun) {
    audio::setNullPacing(audio::NullPacing::RealTime);
    ASSERT_TRUE(audio::initOutput(0, 44100));
    // The stream asks for 40 ms and queues four of those; the null device takes 10 ms.
    constexpr double kBlocksPerSecond = 25.0;
    constexpr double kQueuedBlocks = 6.0;
    struct Case {
        const char* what;
        double heardSeconds;
    };
    ToneRun run;
    for (const Case c : {Case{"first run", 0.6}, Case{"second run, times not taken", 0.3}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(run.mixer.startPlayback(run.session.params()));
        ASSERT_TRUE(waitUntil([&] { return run.mixer.getPlaybackPosition() > c.heardSeconds; }));
        const double heardBefore = run.mixer.getPlaybackPosition();
        const std::vector<CMixerBlockTime> times = run.mixer.takeBlockTimes();
        const double heardAfter = run.mixer.getPlaybackPosition();
        EXPECT_GE(static_cast<double>(times.size()), std::floor(heardBefore * kBlocksPerSecond));
        EXPECT_LE(static_cast<double>(times.size()), heardAfter * kBlocksPerSecond + kQueuedBlocks);
        for (const CMixerBlockTime& time : times) {
            EXPECT_GT(time.renderProcessor, 0.0f);
            // Two clocks: the processor time may read a little more than the wall time.
            EXPECT_LE(time.renderProcessor, time.render + 50e-6f);
            EXPECT_LE(time.render, time.fill);
        }
        // The next run starts with the times of half a second of this one untaken.
        ASSERT_TRUE(waitUntil([&] { return run.mixer.getPlaybackPosition() > heardAfter + 0.5; }));
        run.mixer.stopPlayback();
    }
    audio::freeOutput();
}

TEST(MixerPlaybackTest, AStreamThatCannotBeCreatedShowsItsMessageAndStopsTheRun) {
    audio::freeOutput();
    std::vector<CEngineMessage> shown;
    installEngineMessageSink([&](const CEngineMessage& message) { shown.push_back(message); });
    CMixerTestSession session;
    const int track = session.addTrack(TypeTrack::Tone);
    session.addTone(track, 0.0, 3.0, 441.0);
    CAudioMixer mixer;
    EXPECT_FALSE(mixer.startPlayback(session.params()));
    EXPECT_FALSE(mixer.isRunning());
    installEngineMessageSink(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Audio Mixer");
    EXPECT_EQ(shown[0].text, "Failed to create a playback stream.");
    EXPECT_EQ(shown[0].details,
              "Please check the playback device or set the correct device in the Options "
              "window.\n\nError code = " +
                  std::to_string(static_cast<int>(audio::AudioError::NotInit)));
    // The mixer can start again afterwards.
    std::vector<float> block(2 * kMixerBlockFrames);
    ASSERT_TRUE(mixer.startExport(session.params()));
    EXPECT_EQ(mixer.pullBlock(block.data(), 100), 100u);
    mixer.stopExport();
}

namespace {

std::uint64_t steadyMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// Samples the published position against what the stream says was heard for three seconds
// from the start, and checks that it follows the sound closely and smoothly.
void checkPublishedPositionFollowsTheSound() {
    ToneRun run;
    CAudioMixer& mixer = run.mixer;
    ASSERT_TRUE(mixer.startPlayback(run.session.params(0.1)));
    const double start = 1.0;
    double previous = mixer.getPublishedPosition(steadyMs());
    auto previousAt = std::chrono::steady_clock::now();
    EXPECT_NEAR(previous, start, 0.001);
    double largestBack = 0.0, largestAhead = 0.0, largestBehind = 0.0, largestLead = 0.0;
    const auto end = previousAt + 3s;
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(2ms);
        const double heardBefore = mixer.getPlaybackPosition();
        const double published = mixer.getPublishedPosition(steadyMs());
        const double heardAfter = mixer.getPlaybackPosition();
        const auto at = std::chrono::steady_clock::now();
        const double wall = std::chrono::duration<double>(at - previousAt).count();
        largestBack = std::max(largestBack, previous - published);
        largestAhead = std::max(largestAhead, published - previous - wall);
        largestLead = std::max(largestLead, published - heardAfter);
        largestBehind = std::max(largestBehind, heardBefore - published);
        previous = published;
        previousAt = at;
    }
    // The sound was heard for a while by the end.
    EXPECT_GT(mixer.getPlaybackPosition(), start + 0.3);
    // Steps: never back by more than the null device's 10 ms slices, never on faster than
    // the clock by more than a block; a stalled feeder moves it on by 0.2 s at the most.
    EXPECT_LE(largestBack, 0.015);
    if (testsupport::kPlaybackKeepsTheClock) {
        EXPECT_LE(largestAhead, 0.05);
        EXPECT_LE(largestLead, 0.25);
        EXPECT_LE(largestBehind, 0.25);
    }
    mixer.stopPlayback();
}

} // namespace

TEST(MixerPlaybackTest, ThePublishedPositionFollowsWhatIsHeardInSmallSteps) {
    struct Case {
        const char* name;
        bool soundServer;
    };
    for (const Case c : {Case{"null device", false}, Case{"sound server's null sink", true}}) {
        SCOPED_TRACE(c.name);
        std::optional<testsupport::PrivateSink> sink;
        audio::setNullPacing(audio::NullPacing::RealTime);
        if (c.soundServer) {
            if (!haveTestServer())
                continue;
            sink.emplace("published");
            ASSERT_TRUE(sink->loaded());
            ASSERT_TRUE(testsupport::openOutputByName(sink->name(), 44100));
        } else {
            ASSERT_TRUE(audio::initOutput(0, 44100));
        }
        checkPublishedPositionFollowsTheSound();
        audio::freeOutput();
    }
}
