/*
 * Plays buffers, files and monitor blocks and records from a sink, checking positions, end of play
 * and the messages shown on failure. The fixture tests run on the null device, while those that
 * need a real sound server skip themselves when haveTestServer finds none. Playback and recording
 * go on while the test thread polls through waitUntil, so results are read after a condition holds
 * rather than after a fixed sleep. In the recorder tests, startRecorderOn finds the source by
 * name, collect gathers its blocks in a Captured, and the test then analyses the end of the
 * recording.
 */
#include "core/engine/AudioDeviceInfo.h"
#include "core/engine/BufferPlayer.h"
#include "core/engine/MonitorPlayer.h"
#include "core/engine/Recorder.h"
#include "core/engine/SoundFilePlayer.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/AudioError.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/Signal.h"
#include "testsupport/engine/CollectedMessages.h"
#include "testsupport/engine/DeviceByName.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace audio = platform::audio;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Polls done every 2 ms until it returns true, and gives false once the limit has passed, so a
// stalled player fails the test instead of hanging it. The predicate runs at least once and may
// run many times, so expectations inside it are checked at each poll.
template <typename Predicate> bool waitUntil(Predicate done, std::chrono::seconds limit = 20s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Players on the null device, consumed as fast as they deliver.
class NullOutputTest : public testing::Test {
protected:
    // Device 0 is the null output. The pacing is a process-wide setting, which TearDown puts back
    // to RealTime; googletest calls TearDown even when the assertion here fails, so the unpaced
    // mode does not leak into later tests.
    void SetUp() override {
        audio::setNullPacing(audio::NullPacing::Unpaced);
        ASSERT_TRUE(audio::initOutput(0, 44100));
    }
    void TearDown() override {
        audio::freeOutput();
        audio::setNullPacing(audio::NullPacing::RealTime);
    }
};

// Builds 16-bit stereo frames packed in one 32-bit word, with the same value in both halves: frame
// 6 is 0x00060006. The mask keeps each half non-negative as a signed sample, and the values repeat
// after 32768 frames, so shorter buffers have a distinct word for each frame.
std::vector<std::uint32_t> rampFrames(std::uint32_t count) {
    std::vector<std::uint32_t> frames(count);
    for (std::uint32_t i = 0; i < count; ++i)
        frames[i] = (i & 0x7fff) | ((i & 0x7fff) << 16);
    return frames;
}

TEST_F(NullOutputTest, ABufferPlayerWithoutLoopStopsAtTheEnd) {
    auto frames = rampFrames(3000);
    CBufferPlayer player;
    ASSERT_TRUE(player.open(44100, frames.data(), 3000, false));
    EXPECT_FALSE(player.isPlaying());
    player.play();
    ASSERT_TRUE(waitUntil([&] { return !player.isPlaying(); }));
    // The end position is the frame count, one past the last index 2999.
    EXPECT_EQ(player.getPosition(), 3000u);
}

TEST_F(NullOutputTest, ABufferPlayerWithLoopStaysInsideTheBuffer) {
    // Paced in 10 ms slices, so the heard position moves through the whole buffer.
    audio::setNullPacing(audio::NullPacing::RealTime);
    auto frames = rampFrames(1000);
    CBufferPlayer player;
    ASSERT_TRUE(player.open(44100, frames.data(), 1000, true));
    player.seek(400);
    EXPECT_EQ(player.getPosition(), 400u);
    player.play();
    std::uint32_t highest = 0;
    // The upper bound is checked at each poll, and the wait ends only when a position above 900
    // was seen while the player still plays. A looping player must not report 1000, unlike one
    // without loop, which rests on its frame count.
    ASSERT_TRUE(waitUntil([&] {
        std::uint32_t at = player.getPosition();
        EXPECT_LT(at, 1000u);
        highest = std::max(highest, at);
        return player.isPlaying() && highest > 900;
    }));
    player.stop();
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(NullOutputTest, SeekingABufferPlayerPastTheEndIsClamped) {
    auto frames = rampFrames(500);
    CBufferPlayer player;
    ASSERT_TRUE(player.open(44100, frames.data(), 500, false));
    player.seek(100000);
    EXPECT_EQ(player.getPosition(), 500u);
    // Playing from the clamped end must finish by itself and leave the position at 500.
    player.play();
    ASSERT_TRUE(waitUntil([&] { return !player.isPlaying(); }));
    EXPECT_EQ(player.getPosition(), 500u);
}

TEST_F(NullOutputTest, TheBufferStreamProcCopiesWrapsAndEnds) {
    auto frames = rampFrames(10);
    CBufferPlayer looping, once;
    ASSERT_TRUE(looping.open(44100, frames.data(), 10, true));
    ASSERT_TRUE(once.open(44100, frames.data(), 10, false));
    std::uint32_t out[8] = {};
    // The stream may already have taken the data; start both from frame 6.
    looping.seek(6);
    once.seek(6);
    // The request is 32 bytes, or 8 frames, but from frame 6 only 4 of the 10 remain, so 16 bytes
    // come back. A looping buffer does not fill the rest from its start within the same call; the
    // wrap shows in the next one.
    EXPECT_EQ(CBufferPlayer::bufferStreamProc(out, sizeof out, &looping), 16u);
    EXPECT_EQ(out[0], frames[6]);
    EXPECT_EQ(CBufferPlayer::bufferStreamProc(out, 8, &looping), 8u);
    EXPECT_EQ(out[0], frames[0]) << "after the end a looping buffer starts at frame 0";
    EXPECT_EQ(CBufferPlayer::bufferStreamProc(out, sizeof out, &once), 16u);
    // With the data used up and no loop, the callback delivers 0 bytes.
    EXPECT_EQ(CBufferPlayer::bufferStreamProc(out, sizeof out, &once), 0u);
}

TEST_F(NullOutputTest, ASoundFilePlaysToItsEnd) {
    std::string path =
        makeFixture("preview.wav", toneGraph(22050, 1, 0.5, 440), {"-c:a", "pcm_s16le"});
    CSoundFilePlayer player;
    ASSERT_TRUE(player.open(path));
    EXPECT_DOUBLE_EQ(player.getLength(), 0.5);
    player.play();
    ASSERT_TRUE(waitUntil([&] { return !player.isPlaying(); }));
    // Position and length are in seconds here, where the buffer player counts frames.
    EXPECT_DOUBLE_EQ(player.getPosition(), 0.5);
    player.close();
    EXPECT_EQ(player.getLength(), 0.0);
}

TEST_F(NullOutputTest, TheMonitorWaitsForItsReserveThenGivesUp) {
    CMonitorPlayer monitor;
    ASSERT_TRUE(monitor.open(48000));
    EXPECT_EQ(monitor.getQueuedBytes(), 0u);
    // 480 stereo frames are 10 ms at 48000 Hz, and with 4-byte floats 480 * 2 * 4 = 3840 bytes.
    // They stay queued in full until play, then drain to zero although no further block follows.
    std::vector<float> block(480 * 2, 0.25f);
    EXPECT_TRUE(monitor.pushData(block.data(), static_cast<std::uint32_t>(block.size() * 4)));
    EXPECT_EQ(monitor.getQueuedBytes(), block.size() * 4);
    monitor.play();
    ASSERT_TRUE(waitUntil([&] { return monitor.getQueuedBytes() == 0; }));
}

// Frees the output first so that the buffer and monitor players fail with NotInit. The missing
// file is reported as FileOpen although there is no output either. The messages are expected in
// the order of the three open calls.
TEST(PlayersWithoutOutputTest, FailuresShowTheirMessages) {
    audio::freeOutput();
    CCollectedMessages messages;
    std::vector<std::uint32_t> frames(10);
    CBufferPlayer buffer;
    EXPECT_FALSE(buffer.open(44100, frames.data(), 10, false));
    CMonitorPlayer monitor;
    EXPECT_FALSE(monitor.open(44100));
    CSoundFilePlayer file;
    EXPECT_FALSE(file.open(fixturePath("missing.wav")));
    auto shown = messages.all();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].caption, "Playback");
    const int notInit = static_cast<int>(audio::AudioError::NotInit);
    EXPECT_EQ(shown[0].text,
              "Failed to create a playback stream.\n\nError code = " + std::to_string(notInit));
    EXPECT_EQ(shown[1].caption, "Playback");
    EXPECT_EQ(shown[1].text, "Failed to create playback stream.");
    // The monitor player puts the error code in the details, while the other two append it to the
    // text.
    EXPECT_EQ(shown[1].details, " (code=" + std::to_string(notInit) + ").");
    EXPECT_EQ(shown[2].caption, "Play a Sound File");
    EXPECT_EQ(shown[2].text, "Failed to create a play file stream.\n\nError code = " +
                                 std::to_string(static_cast<int>(audio::AudioError::FileOpen)));
}

bool haveTestServer() {
    std::string name;
    bool isDefault = false, isEnabled = false;
    // The variable alone is not enough: device 1 must also answer, so a server that is set but
    // lists no output makes the tests skip.
    return std::getenv("PULSE_SERVER") != nullptr &&
           getAudioDeviceInfo(1, name, isDefault, isEnabled);
}

TEST(AudioDeviceInfoTest, ListsTheServersOutputDevicesFromOne) {
    if (!haveTestServer())
        GTEST_SKIP() << "needs the private sound server of ./test.sh";
    std::string name;
    bool isDefault = false, isEnabled = false;
    ASSERT_TRUE(getAudioDeviceInfo(1, name, isDefault, isEnabled));
    EXPECT_EQ(name, "Null-Output");
    EXPECT_TRUE(isDefault);
    EXPECT_TRUE(isEnabled);
    ASSERT_TRUE(getAudioDeviceInfo(2, name, isDefault, isEnabled));
    EXPECT_EQ(name, "Second-Null-Output");
    EXPECT_FALSE(isDefault);
    int device = 2;
    // Walks to the last listed device instead of expecting a fixed count, since other sinks may be
    // loaded on the same server. The index after it must still fail when asked again.
    while (getAudioDeviceInfo(device + 1, name, isDefault, isEnabled))
        ++device;
    EXPECT_FALSE(getAudioDeviceInfo(device + 1, name, isDefault, isEnabled));
}

// On a real server the heard position comes from the server's latency reports: a buffer
// player still ends with every frame heard and reports that it no longer plays.
TEST(BufferPlayerOnServerTest, PlaysToTheEndOfTheBufferAndStalls) {
    if (!haveTestServer())
        GTEST_SKIP() << "needs the private sound server of ./test.sh";
    PrivateSink sink("buffer");
    ASSERT_TRUE(sink.loaded());
    ASSERT_TRUE(openOutputByName(sink.name(), 44100));
    // Half a second of sound, 22050 frames.
    auto frames = rampFrames(44100 / 2);
    CBufferPlayer player;
    ASSERT_TRUE(
        player.open(44100, frames.data(), static_cast<std::uint32_t>(frames.size()), false));
    player.play();
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(waitUntil([&] { return !player.isPlaying(); }));
    EXPECT_EQ(player.getPosition(), frames.size());
    player.close();
    audio::freeOutput();
}

// Shared between the recorder's callback and the test, so frames and calls are accessed under the
// mutex. The call count gives the average block size.
struct Captured {
    std::mutex mutex;
    std::vector<float> frames;
    unsigned calls = 0;
};

bool collect(const float* data, std::uint32_t bytes, void* user) {
    auto* captured = static_cast<Captured*>(user);
    std::lock_guard guard(captured->mutex);
    // The size arrives in bytes, so it is divided by 4 for floats: a 10 ms stereo block at 44100
    // Hz is 3528 bytes, or 882 floats.
    captured->frames.insert(captured->frames.end(), data, data + bytes / 4);
    ++captured->calls;
    return true;
}

// The input index the recorder runs on, -1 when it could not start on the source. As with
// openOutputByName, a neighbour's sink may move the indexes between the lookup and the start.
int startRecorderOn(CRecorder& recorder, const std::string& sourceName, Captured& captured) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::string name;
        bool isDefault = false, isEnabled = false;
        int input = -1;
        for (int i = 0; CRecorder::getDeviceInfo(i, name, isDefault, isEnabled); ++i)
            if (name == sourceName)
                input = i;
        // A source that is not listed leaves input at -1, and the first test then keeps start from
        // being called. After a start, the name is read again through the recorder's current
        // device; if the indexes moved and it is another source, the recorder is closed and the
        // lookup repeated, up to five times.
        if (input >= 0 && recorder.start(input, 44100, collect, &captured) &&
            CRecorder::getDeviceInfo(recorder.getCurrentDevice(), name, isDefault, isEnabled) &&
            name == sourceName)
            return input;
        recorder.close();
    }
    return -1;
}

TEST(RecorderTest, CapturesAToneThatPlaysIntoTheSink) {
    if (!haveTestServer())
        GTEST_SKIP() << "needs the private sound server of ./test.sh";
    PrivateSink sink("recorder");
    ASSERT_TRUE(sink.loaded());
    ASSERT_TRUE(openOutputByName(sink.name(), 44100));
    std::string path = makeFixture("recorded-tone.wav", toneGraph(44100, 2, 6.0, 880, 880, 0.4),
                                   {"-c:a", "pcm_f32le"});
    CSoundFilePlayer player;
    ASSERT_TRUE(player.open(path));
    Captured captured;
    CRecorder recorder;
    EXPECT_EQ(recorder.getLevel(), -1.0);
    // PulseAudio offers what a sink plays as a source named after it with this prefix.
    const int input = startRecorderOn(recorder, "Monitor of " + sink.name(), captured);
    ASSERT_GE(input, 0);
    EXPECT_EQ(recorder.getCurrentDevice(), input);
    player.play();
    // The tone lasts 6 seconds, so just past 2 seconds it is still sounding when the level is
    // read.
    ASSERT_TRUE(waitUntil([&] { return player.getPosition() > 2.0; }));
    EXPECT_NEAR(recorder.getLevel(), 0.4, 0.05);
    // The recorder closes before the player, so the recording ends inside the tone and not in the
    // silence after it.
    recorder.close();
    player.close();
    audio::freeOutput();

    std::lock_guard guard(captured.mutex);
    // Blocks of 10 ms.
    ASSERT_GT(captured.calls, 50u);
    EXPECT_NEAR(double(captured.frames.size()) / 2 / captured.calls, 441, 1);
    // The last 44100 floats are 22050 stereo frames, half a second well after the tone began. More
    // than 50 blocks of 882 floats make at least 44982, so the start index does not drop below
    // zero.
    auto tail = slice(captured.frames, captured.frames.size() - 44100, 44100);
    EXPECT_NEAR(peakFrequency(channel(tail, 2, 0), 44100), 880, 1.0);
    EXPECT_NEAR(peak(channel(tail, 2, 1)), 0.4, 0.02);
}

TEST(RecorderTest, ADeviceThatDoesNotExistShowsTheRecorderMessage) {
    if (!haveTestServer())
        GTEST_SKIP() << "needs the private sound server of ./test.sh";
    CCollectedMessages messages;
    Captured captured;
    CRecorder recorder;
    // An index far beyond the listed devices must leave the recorder as if never started, with
    // device and level at -1, and show one message.
    EXPECT_FALSE(recorder.start(1000, 44100, collect, &captured));
    EXPECT_EQ(recorder.getCurrentDevice(), -1);
    EXPECT_EQ(recorder.getLevel(), -1.0);
    auto shown = messages.all();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Recorder");
    EXPECT_EQ(shown[0].text, "Failed to initialize the recorder.");
    EXPECT_EQ(shown[0].details,
              "Please check the recording device or set the correct device in the Options window.");
}

// Changes PULSE_SERVER for the whole process, so it is meant for a child process. The result is an
// exit code, 0 when all checks hold.
int recordWithoutServer() {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/orven-no-server", 1);
    CCollectedMessages messages;
    Captured captured;
    CRecorder recorder;
    std::string name;
    bool isDefault = false, isEnabled = false;
    bool ok = !recorder.start(-1, 44100, collect, &captured) &&
              !CRecorder::getDeviceInfo(0, name, isDefault, isEnabled) &&
              !getAudioDeviceInfo(1, name, isDefault, isEnabled);
    auto shown = messages.all();
    // Exactly one message is expected, from the recorder; the two failed device lookups must add
    // none.
    ok = ok && shown.size() == 1 && shown[0].text == "Failed to initialize the recorder.";
    return ok ? 0 : 1;
}

TEST(RecorderTest, WithoutAServerTheRecorderCannotStart) {
    // The threadsafe style runs the test binary anew for the child instead of continuing from a
    // plain fork, so the child does not inherit state from audio threads of earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit ends the child without static destructors or exit handlers, so the code returned by
    // recordWithoutServer is what the parent sees.
    EXPECT_EXIT(std::_Exit(recordWithoutServer()), testing::ExitedWithCode(0), "");
}

} // namespace
