#include "platform/audio/AudioDevices.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/CaptureStream.h"
#include "platform/audio/DeviceWatch.h"
#include "platform/audio/PlaybackStream.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <numbers>
#include <thread>

using namespace platform::audio;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// The private server of ./test.sh has two null sinks, "Null-Output" being the default.
bool haveTestServer() {
    DeviceInfo info;
    return std::getenv("PULSE_SERVER") != nullptr && getOutputDeviceInfo(1, info);
}

#define REQUIRE_TEST_SERVER()                                                                      \
    if (!haveTestServer())                                                                         \
    GTEST_SKIP() << "needs the private sound server of ./test.sh"

template <typename Predicate> bool waitUntil(Predicate done, std::chrono::seconds limit = 20s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Stereo float tone: left and right frequencies and amplitudes.
struct ToneSource {
    unsigned rate;
    double leftHz, rightHz, leftAmp, rightAmp;
    std::uint64_t frame = 0;
    std::uint64_t limit = ~0ull;

    std::size_t fill(void* buffer, std::size_t bytes) {
        auto* out = static_cast<float*>(buffer);
        std::size_t frames = bytes / 8;
        std::size_t made = 0;
        for (; made < frames && frame < limit; ++made, ++frame) {
            double t = static_cast<double>(frame) / rate;
            out[2 * made] =
                static_cast<float>(leftAmp * std::sin(2 * std::numbers::pi * leftHz * t));
            out[2 * made + 1] =
                static_cast<float>(rightAmp * std::sin(2 * std::numbers::pi * rightHz * t));
        }
        return made * 8;
    }
};

// Index of the output or input device with the server name `id`; -1 when not listed.
int outputIndexOf(const std::string& id) {
    DeviceInfo info;
    for (int index = 1; getOutputDeviceInfo(index, info); ++index)
        if (info.id == id)
            return index;
    return -1;
}

int inputIndexOf(const std::string& id) {
    DeviceInfo info;
    for (int index = 0; getInputDeviceInfo(index, info); ++index)
        if (info.id == id)
            return index;
    return -1;
}

TEST(AudioDevicesTest, ListsTheServersSinksAndSourcesWithDescriptions) {
    REQUIRE_TEST_SERVER();
    DeviceInfo info;
    ASSERT_TRUE(getOutputDeviceInfo(0, info));
    EXPECT_EQ(info.name, "No sound");
    ASSERT_TRUE(getOutputDeviceInfo(1, info));
    EXPECT_EQ(info.name, "Null-Output");
    EXPECT_EQ(info.id, "orven_null");
    EXPECT_TRUE(info.isDefault);
    EXPECT_TRUE(info.isEnabled);
    ASSERT_TRUE(getOutputDeviceInfo(2, info));
    EXPECT_EQ(info.name, "Second-Null-Output");
    EXPECT_FALSE(info.isDefault);
    // Other test processes may add sinks of their own after these; the list still ends.
    int count = 2;
    while (getOutputDeviceInfo(count + 1, info))
        ++count;
    EXPECT_LT(count, 100);
    EXPECT_FALSE(getOutputDeviceInfo(-2, info));

    int monitor = inputIndexOf("orven_null.monitor");
    ASSERT_GE(monitor, 0);
    ASSERT_TRUE(getInputDeviceInfo(monitor, info));
    EXPECT_TRUE(info.isDefault);
    EXPECT_EQ(info.name, "Monitor of Null-Output");
    EXPECT_GE(inputIndexOf("orven_null2.monitor"), 0);
}

TEST(AudioDevicesTest, AToneThroughTheCallbackStreamComesBackFromTheMonitor) {
    REQUIRE_TEST_SERVER();
    const unsigned rate = 48000;
    PrivateSink sink("tone");
    ASSERT_TRUE(sink.loaded());
    ASSERT_TRUE(initOutput(outputIndexOf(sink.name()), rate));
    OutputInfo output;
    ASSERT_TRUE(getOutputInfo(output));
    EXPECT_FALSE(output.isNull);
    EXPECT_EQ(output.backend, "pulse");

    ASSERT_TRUE(initInput(inputIndexOf(sink.monitor())));
    EXPECT_EQ(getInputDevice(), inputIndexOf(sink.monitor()));
    std::mutex mutex;
    std::vector<float> captured;
    auto capture = CaptureStream::start(rate, [&](const float* frames, std::size_t count) {
        std::lock_guard guard(mutex);
        captured.insert(captured.end(), frames, frames + count * 2);
        return true;
    });
    ASSERT_TRUE(capture) << getLastErrorCode();

    ToneSource tone{rate, 1000, 1500, 0.5, 0.25};
    auto stream = PlaybackStream::create(
        {rate, 2, SampleFormat::Float32},
        [&tone](void* buffer, std::size_t bytes) { return tone.fill(buffer, bytes); });
    ASSERT_TRUE(stream);
    ASSERT_TRUE(stream->play());
    EXPECT_EQ(stream->state(), PlaybackStream::State::Playing);
    // The null sink works in long blocks and may take a while before it asks for data.
    const std::uint64_t second = rate * 8;
    ASSERT_TRUE(waitUntil([&] { return stream->position() > second; }));

    // Meters read what is heard: 15-bit peaks and the spectrum of the last 512 frames.
    std::uint32_t level = stream->level();
    EXPECT_NEAR(level & 0xffff, 0.5 * 32768, 0.05 * 32768);
    EXPECT_NEAR(level >> 16, 0.25 * 32768, 0.05 * 32768);
    float bins[kSpectrumBins];
    ASSERT_TRUE(stream->spectrum(bins));
    std::size_t strongest = std::max_element(bins, bins + kSpectrumBins) - bins;
    EXPECT_NEAR(strongest * double(rate) / kSpectrumPoints, 1250, 300);
    std::uint64_t heard = stream->position();
    EXPECT_LE(heard, tone.frame * 8);
    ASSERT_TRUE(waitUntil([&] { return stream->position() > heard + second; }));
    stream->stop();
    capture.reset();

    std::lock_guard guard(mutex);
    ASSERT_GT(captured.size(), rate * 2 / 2);
    // The last half second captured is well inside the tone.
    auto tail = slice(captured, captured.size() - rate, rate);
    auto left = channel(tail, 2, 0), right = channel(tail, 2, 1);
    EXPECT_NEAR(peakFrequency(left, rate), 1000, 1.0);
    EXPECT_NEAR(peakFrequency(right, rate), 1500, 1.0);
    EXPECT_NEAR(rms(left), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(rms(right), 0.25 / std::sqrt(2.0), 0.02);
    freeInput();
    freeOutput();
}

// A callback that stalls for half a second (a slow disk) loses no input: the tone it gets
// stays continuous across the stall.
TEST(AudioDevicesTest, ASlowCaptureCallbackLosesNothing) {
    REQUIRE_TEST_SERVER();
    const unsigned rate = 44100;
    PrivateSink sink("stall");
    ASSERT_TRUE(sink.loaded());
    ASSERT_TRUE(initOutput(outputIndexOf(sink.name()), rate));
    ASSERT_TRUE(initInput(inputIndexOf(sink.monitor())));
    std::mutex mutex;
    std::vector<float> captured;
    std::atomic<bool> stall{false};
    std::atomic<std::size_t> stalledAt{0};
    auto capture = CaptureStream::start(rate, [&](const float* frames, std::size_t count) {
        if (stall.exchange(false)) {
            stalledAt.store(captured.size());
            std::this_thread::sleep_for(500ms);
        }
        std::lock_guard guard(mutex);
        captured.insert(captured.end(), frames, frames + count * 2);
        return true;
    });
    ASSERT_TRUE(capture);
    ToneSource tone{rate, 440, 440, 0.4, 0.4};
    auto stream = PlaybackStream::create({rate, 2, SampleFormat::Float32},
                                         [&](void* b, std::size_t n) { return tone.fill(b, n); });
    ASSERT_TRUE(stream && stream->play());
    const std::uint64_t second = rate * 8;
    ASSERT_TRUE(waitUntil([&] { return stream->position() > second; }));
    stall.store(true);
    std::uint64_t from = stream->position();
    ASSERT_TRUE(waitUntil([&] { return stream->position() > from + 2 * second; }));
    capture.reset(); // before the tone stops, so the capture ends inside it
    stream->stop();

    std::lock_guard guard(mutex);
    ASSERT_GT(stalledAt.load(), static_cast<std::size_t>(rate));
    auto left = channel(slice(captured, stalledAt.load() - rate, captured.size()), 2, 0);
    ASSERT_GT(left.size(), std::size_t{rate} * 2);
    // The steepest step of the tone is 0.4 x 2 pi x 440 / 44100 = 0.025.
    float steepest = 0;
    for (std::size_t i = 1; i < left.size(); ++i)
        steepest = std::max(steepest, std::fabs(left[i] - left[i - 1]));
    EXPECT_LT(steepest, 0.03f);
    EXPECT_NEAR(rms(left), 0.4 / std::sqrt(2.0), 0.02);
    freeInput();
    freeOutput();
}

// A stream whose data ends: the device goes on with silence, which counts as padding and
// not as heard data; a stream that has played everything it had pads no more than the
// time that passed.
TEST(AudioDevicesTest, SilenceInPlaceOfLateDataCountsAsPaddedFrames) {
    REQUIRE_TEST_SERVER();
    const unsigned rate = 44100;
    PrivateSink sink("padding");
    ASSERT_TRUE(sink.loaded());
    ASSERT_TRUE(initOutput(outputIndexOf(sink.name()), rate));
    ToneSource tone{rate, 440, 440, 0.4, 0.4};
    tone.limit = rate / 2;
    auto stream = PlaybackStream::create({rate, 2, SampleFormat::Float32},
                                         [&](void* b, std::size_t n) { return tone.fill(b, n); });
    ASSERT_TRUE(stream);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(stream->play());
    ASSERT_TRUE(waitUntil([&] { return stream->position() == tone.limit * 8; }));
    const std::uint64_t paddedAtEnd = stream->paddedFrames();
    ASSERT_TRUE(waitUntil([&] { return stream->paddedFrames() >= paddedAtEnd + rate / 4; }));
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LE(stream->paddedFrames(), static_cast<std::uint64_t>((elapsed + 1) * rate));
    EXPECT_EQ(stream->position(), tone.limit * 8) << "padding is not heard data";
    stream->stop();
    freeOutput();
}

TEST(AudioDevicesTest, UnknownDevicesFailWithTheDeviceCode) {
    REQUIRE_TEST_SERVER();
    EXPECT_FALSE(initOutput(1000, 44100));
    EXPECT_EQ(getLastErrorCode(), static_cast<int>(AudioError::Device));
    EXPECT_FALSE(initInput(1000));
    EXPECT_EQ(getLastErrorCode(), static_cast<int>(AudioError::Device));
    EXPECT_EQ(getInputDevice(), -1);
    freeOutput();
}

// Within a scope the lists come from one listing: a sink added meanwhile shows only to
// queries made outside it, and the sinks and sources are listed apart.
TEST(AudioDevicesTest, AListScopeAnswersFromOneListing) {
    REQUIRE_TEST_SERVER();
    auto countOutputs = [] {
        DeviceInfo info;
        int count = 0;
        while (getOutputDeviceInfo(count + 1, info))
            ++count;
        return count;
    };
    DeviceListScope scope;
    const int before = countOutputs();
    DeviceInfo first;
    ASSERT_TRUE(getOutputDeviceInfo(1, first));
    PrivateSink sink("scope");
    ASSERT_TRUE(sink.loaded());
    EXPECT_EQ(countOutputs(), before);
    EXPECT_GE(inputIndexOf(sink.monitor()), 0) << "the sources were not listed yet";
    {
        // A listing of its own sees the new sink (others' sinks may have come too).
        DeviceListScope inner;
        EXPECT_GT(outputIndexOf(sink.name()), 0);
    }
    EXPECT_EQ(outputIndexOf(sink.name()), -1);
}

// Other tests may add sinks meanwhile, so the counts are lower bounds.
TEST(AudioDevicesTest, TheWatchTellsOfSinksAndSourcesComingAndGoing) {
    REQUIRE_TEST_SERVER();
    std::atomic<int> changes{0};
    auto watch = DeviceWatch::start([&changes] { ++changes; });
    ASSERT_NE(watch, nullptr);
    // The subscription starts once the watch's connection is ready.
    for (int attempt = 0; attempt < 20 && changes.load() == 0; ++attempt) {
        PrivateSink probe("watch_probe" + std::to_string(attempt));
        waitUntil([&] { return changes.load() > 0; }, 1s);
    }
    ASSERT_GT(changes.load(), 0);
    std::this_thread::sleep_for(200ms);
    changes = 0;
    {
        PrivateSink sink("watch");
        ASSERT_TRUE(sink.loaded());
        // The sink and its monitor source.
        EXPECT_TRUE(waitUntil([&] { return changes.load() >= 2; }, 5s));
    }
    EXPECT_TRUE(waitUntil([&] { return changes.load() >= 4; }, 5s)) << "the removal";
    watch.reset();
}

// The null device: a callback stream is consumed, heard to the end, then stalls.
TEST(NullDeviceTest, UnpacedStreamsPlayToTheEndAndStall) {
    setNullPacing(NullPacing::Unpaced);
    ASSERT_TRUE(initOutput(0, 44100));
    OutputInfo output;
    ASSERT_TRUE(getOutputInfo(output));
    EXPECT_TRUE(output.isNull);
    ToneSource tone{44100, 100, 100, 0.5, 0.5};
    tone.limit = 44100 * 3;
    auto stream = PlaybackStream::create({44100, 2, SampleFormat::Float32},
                                         [&](void* b, std::size_t n) { return tone.fill(b, n); });
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->state(), PlaybackStream::State::Stopped);
    EXPECT_EQ(stream->position(), 0u);
    ASSERT_TRUE(stream->play());
    ASSERT_TRUE(waitUntil([&] { return stream->state() == PlaybackStream::State::Stalled; }));
    EXPECT_EQ(stream->position(), tone.limit * 8);
    EXPECT_EQ(stream->level(), 0u);
    EXPECT_EQ(stream->paddedFrames(), 0u) << "the null device waits for data";
    freeOutput();
    setNullPacing(NullPacing::RealTime);
}

TEST(NullDeviceTest, PushStreamsQueueUpToTheirRoomAndPauseKeepsThePosition) {
    ASSERT_TRUE(initOutput(0, 48000));
    auto stream = PlaybackStream::createPush({48000, 2, SampleFormat::Float32});
    ASSERT_TRUE(stream);
    std::vector<float> second(48000 * 2, 0.1f);
    EXPECT_TRUE(stream->pushData(second.data(), second.size() * 4));
    EXPECT_TRUE(stream->pushData(second.data(), second.size() * 4));
    EXPECT_FALSE(stream->pushData(second.data(), second.size() * 4));
    EXPECT_EQ(getLastErrorCode(), static_cast<int>(AudioError::Full));
    EXPECT_EQ(stream->queuedBytes(), second.size() * 8);
    ASSERT_TRUE(stream->play());
    ASSERT_TRUE(waitUntil([&] { return stream->position() > 0; }));
    stream->pause();
    EXPECT_EQ(stream->state(), PlaybackStream::State::Paused);
    std::uint64_t paused = stream->position();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(stream->position(), paused);
    freeOutput();
}

TEST(NullDeviceTest, ProcessorLoadIsTheCallbacksShareOfRealTime) {
    ASSERT_TRUE(initOutput(0, 44100));
    ToneSource tone{44100, 100, 100, 0.5, 0.5};
    // Each call spends at least 4 ms making 40 ms of sound; on a loaded machine it may be
    // held up for longer, so the stream's first figure is compared against what its calls
    // took by the test's own clock until that figure came.
    std::atomic<PlaybackStream*> stream{nullptr};
    double spentSeconds = 0, madeSeconds = 0;
    std::atomic<double> firstLoad{0.0}, expectedLoad{0.0};
    auto busy =
        PlaybackStream::create({44100, 2, SampleFormat::Float32}, [&](void* b, std::size_t n) {
            const auto start = std::chrono::steady_clock::now();
            PlaybackStream* self = stream.load();
            if (self && firstLoad.load() == 0.0 && self->cpuLoad() > 0) {
                firstLoad.store(self->cpuLoad());
                expectedLoad.store(100.0 * spentSeconds / madeSeconds);
            }
            while (std::chrono::steady_clock::now() < start + 4ms) {
            }
            const std::size_t made = tone.fill(b, n);
            spentSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            madeSeconds += static_cast<double>(made) / 8 / 44100;
            return made;
        });
    ASSERT_TRUE(busy);
    stream.store(busy.get());
    ASSERT_TRUE(busy->play());
    ASSERT_TRUE(waitUntil([&] { return firstLoad.load() > 0; }));
    EXPECT_GT(firstLoad.load(), 3.0);
    // Only the moments between a call's return and the stream's clock differ.
    EXPECT_NEAR(firstLoad.load(), expectedLoad.load(), 5.0);
    EXPECT_DOUBLE_EQ(getCpuLoad(), busy->cpuLoad());
    busy.reset();
    EXPECT_EQ(getCpuLoad(), 0.0);
    freeOutput();
}

// One slow call among quick ones: the longest fill tells it once, and then only the quick
// calls that came after it.
TEST(NullDeviceTest, TheLongestFillIsTakenOnce) {
    ASSERT_TRUE(initOutput(0, 44100));
    ToneSource tone{44100, 100, 100, 0.5, 0.5};
    std::atomic<int> calls{0};
    auto stream =
        PlaybackStream::create({44100, 2, SampleFormat::Float32}, [&](void* b, std::size_t n) {
            if (calls.fetch_add(1) == 3)
                std::this_thread::sleep_for(300ms);
            return tone.fill(b, n);
        });
    ASSERT_TRUE(stream && stream->play());
    ASSERT_TRUE(waitUntil([&] { return calls.load() > 4; }));
    EXPECT_GE(stream->takeLongestFill(), 0.3);
    const int taken = calls.load();
    ASSERT_TRUE(waitUntil([&] { return calls.load() > taken + 3; }));
    const double later = stream->takeLongestFill();
    EXPECT_GT(later, 0.0);
    EXPECT_LT(later, 0.3);
    freeOutput();
}

// A stream that answers a click runs at most 60 ms ahead of what is heard: four 10 ms chunks
// queued, one being made and the device's slice being taken.
TEST(NullDeviceTest, AShortBufferedStreamRunsLittleAheadOfWhatIsHeard) {
    const unsigned rate = 44100;
    ASSERT_TRUE(initOutput(0, rate));
    ToneSource tone{rate, 100, 100, 0.5, 0.5};
    std::atomic<std::uint64_t> made{0};
    auto stream = PlaybackStream::create(
        {rate, 2, SampleFormat::Float32},
        [&](void* b, std::size_t n) {
            const std::size_t got = tone.fill(b, n);
            made.fetch_add(got);
            return got;
        },
        PlaybackStream::Buffering::Short);
    ASSERT_TRUE(stream && stream->play());
    std::uint64_t ahead = 0;
    for (int i = 0; i < 250; ++i) {
        // What was made before what was heard: the difference never overstates the lead.
        const std::uint64_t produced = made.load();
        const std::uint64_t heard = stream->position();
        ahead = std::max(ahead, produced > heard ? produced - heard : 0);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_GT(stream->position(), 0u);
    EXPECT_GT(ahead, 0u);
    EXPECT_LE(ahead, std::uint64_t{rate} * 8 * 60 / 1000);
    freeOutput();
}

TEST(NullDeviceTest, StreamsNeedAnOpenOutput) {
    freeOutput();
    EXPECT_FALSE(PlaybackStream::createPush({44100, 2, SampleFormat::Float32}));
    EXPECT_EQ(getLastErrorCode(), static_cast<int>(AudioError::NotInit));
}

// Without a server: the output reports the failure and falls back to the null device, so
// playback still runs; capture fails. Runs in a child process with its own environment.
int checkWithoutServer() {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/orven-no-server", 1);
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    };
    DeviceInfo info;
    check(!initOutput(-1, 44100), "init fails");
    check(getLastErrorCode() == static_cast<int>(AudioError::Driver), "driver code");
    OutputInfo output;
    check(getOutputInfo(output) && output.isNull && output.backend == "null",
          "null backend reported");
    check(getOutputDeviceInfo(0, info) && !getOutputDeviceInfo(1, info), "no devices");
    setNullPacing(NullPacing::Unpaced);
    ToneSource tone{44100, 100, 100, 0.5, 0.5};
    tone.limit = 4410;
    auto stream = PlaybackStream::create({44100, 2, SampleFormat::Float32},
                                         [&](void* b, std::size_t n) { return tone.fill(b, n); });
    check(stream && stream->play(), "stream plays on the null device");
    check(stream && waitUntil([&] { return stream->position() == tone.limit * 8; }),
          "the whole tone is consumed");
    check(!initInput(-1), "capture fails");
    check(getLastErrorCode() == static_cast<int>(AudioError::Driver), "capture code");
    stream.reset();
    std::fflush(stderr);
    return failures;
}

TEST(NoServerTest, OutputFallsBackToTheNullDeviceAndCaptureFails) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(checkWithoutServer()), testing::ExitedWithCode(0), "");
}

} // namespace
