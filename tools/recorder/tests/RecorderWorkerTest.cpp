/*
 * Records real sound through the worker and reads the resulting files back. The fixture plays a
 * generated tone into a sink and opens the worker on it; a test then calls startFile, lets time
 * pass, calls stopFile and compares the file with the player's clock or the worker's counters.
 * Tests that need other options close the worker and open it again while the tone keeps playing.
 * The last test runs in a child process, because it lowers a limit that holds for the whole
 * process.
 */
#include "tools/recorder/RecorderWorker.h"

#include "core/engine/SoundFilePlayer.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/Signal.h"
#include "testsupport/engine/CollectedMessages.h"
#include "tools/recorder/tests/RecordingSink.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <thread>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// A double, so that dividing frame counts by it gives fractions of a second.
constexpr double kRate = 48000;

class RecorderWorkerTest : public testing::Test {
protected:
    void SetUp() override {
        if (!RecordingSink::haveServer())
            GTEST_SKIP() << "needs the private sound server of ./test.sh";
        // Each test gets a sink named after itself. Being declared before the player and the
        // worker, the sink is also destroyed after them.
        sink_ = std::make_unique<RecordingSink>(
            testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(sink_->ready());
    }

    CAudioOptions& options() { return sink_->options; }

    // Plays a tone file into the sink and starts the worker on its monitor once it sounds.
    void startTone(const std::string& graph, const std::string& name = "tone.wav") {
        std::string tone = makeFixture(name, graph, {"-c:a", "pcm_f32le"});
        ASSERT_FALSE(tone.empty());
        ASSERT_TRUE(player_.open(tone));
        ASSERT_TRUE(sink_->open(worker_, [this](int code) {
            // Stored before the atomic code, so a thread that has seen a nonzero code can read the
            // thread id without a race.
            failureThread_ = std::this_thread::get_id();
            failureCode_ = code;
        }));
        player_.play();
        // Once the level moves, the tone has reached the capture, so a file started now does not
        // open with silence.
        ASSERT_TRUE(waitUntil([&] { return worker_.getLevel() > 0.1; }));
    }

    std::string path(const std::string& name) const {
        return (scratchFolder("recorder") / name).string();
    }

    std::unique_ptr<RecordingSink> sink_;
    CSoundFilePlayer player_;
    CRecorderWorker worker_;
    std::atomic<int> failureCode_{0};
    std::thread::id failureThread_;
};

TEST_F(RecorderWorkerTest, RecordsAToneAtItsFrequencyLevelAndLength) {
    startTone(toneGraph(48000, 2, 8.0, 1000, 1000, 0.5));
    const std::string file = path("tone.wav");
    // Timed by the sound server's clock, which the capture follows even when a loaded
    // machine makes it run behind the wall clock.
    const double played = player_.getPosition();
    ASSERT_TRUE(worker_.startFile(file));
    std::this_thread::sleep_for(3s);
    const double recorded = player_.getPosition() - played;
    ASSERT_TRUE(worker_.stopFile());
    worker_.close();

    SoundFile sound = readSoundFile(file);
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(sound.rate, 48000);
    // Both edges are timed from this thread and may each land a scheduler slice late on a
    // loaded machine; the file holds exactly what the writer wrote (checked below).
    EXPECT_NEAR(double(sound.frames) / kRate, recorded, 0.1);
    auto left = channel(sound.samples, 2, 0);
    auto tail = slice(left, left.size() / 3, left.size() / 2);
    EXPECT_NEAR(peakFrequency(tail, kRate), 1000, 1.0);
    // A sine's RMS times the square root of two is its amplitude: 0.354 gives 0.5, and divided by
    // the generated 0.5 that is 0 dB.
    EXPECT_NEAR(toDb(rms(tail) * std::sqrt(2.0) / 0.5), 0.0, 0.5);
    EXPECT_EQ(worker_.getCounters().framesWritten, std::uint64_t(sound.frames));
}

TEST_F(RecorderWorkerTest, TheChannelChoiceKeepsOrCopiesASide) {
    struct Case {
        int channelsType;
        double left, right;
        bool sidesEqual;
    };
    // Type 0 keeps both sides, 1 puts the left on both and 2 puts the right on both. Different
    // pitches left and right show which side was copied.
    const Case cases[] = {{0, 440, 660, false}, {1, 440, 440, true}, {2, 660, 660, true}};
    startTone(toneGraph(48000, 2, 20.0, 440, 660, 0.5));
    // Closed so that each case can open the worker with its own options. The 20-second tone has to
    // outlast all the cases, since it is not started again.
    worker_.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channelsType);
        options().recordingChannelsType = c.channelsType;
        ASSERT_TRUE(sink_->open(worker_, CRecorderWorker::FailureProc()));
        ASSERT_TRUE(waitUntil([&] { return worker_.getLevel() > 0.1; }));
        const std::string file = path("sides-" + std::to_string(c.channelsType) + ".wav");
        ASSERT_TRUE(worker_.startFile(file));
        std::this_thread::sleep_for(1500ms);
        ASSERT_TRUE(worker_.stopFile());
        worker_.close();
        SoundFile sound = readSoundFile(file);
        ASSERT_TRUE(sound.opened);
        ASSERT_GT(sound.frames, 48000);
        auto left = channel(sound.samples, 2, 0), right = channel(sound.samples, 2, 1);
        EXPECT_NEAR(peakFrequency(left, kRate), c.left, 1.0);
        EXPECT_NEAR(peakFrequency(right, kRate), c.right, 1.0);
        // Compares sample by sample, so a copied side has to be identical and not just equal in
        // pitch.
        EXPECT_EQ(left == right, c.sidesEqual);
    }
}

TEST_F(RecorderWorkerTest, CompressedFormatsHoldTheSameToneAtTheSameLength) {
    struct Case {
        int format;
        const char* name;
        double frameSeconds; // one codec frame
    };
    // At 48 kHz the allowances are 24 ms for MP3 and about 43 ms for Ogg.
    const Case cases[] = {{kExportFormatMp3, "tone.mp3", 1152 / kRate},
                          {kExportFormatOgg, "tone.ogg", 2048 / kRate}};
    startTone(toneGraph(48000, 2, 20.0, 1000, 1000, 0.5));
    worker_.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options().exportFormatType = c.format;
        ASSERT_TRUE(sink_->open(worker_, CRecorderWorker::FailureProc()));
        ASSERT_TRUE(waitUntil([&] { return worker_.getLevel() > 0.1; }));
        ASSERT_TRUE(worker_.startFile(path(c.name)));
        std::this_thread::sleep_for(2s);
        ASSERT_TRUE(worker_.stopFile());
        // The expected length comes from the frames the worker queued, so the timing of the sleep
        // plays no part and one codec frame is tolerance enough.
        const double captured = double(worker_.getCounters().framesQueued) / kRate;
        worker_.close();
        ProbedStream probed = probeStream(path(c.name));
        EXPECT_NEAR(probed.seconds - probed.startSeconds, captured, c.frameSeconds);
        SoundFile sound = readSoundFile(path(c.name));
        ASSERT_TRUE(sound.opened);
        auto left = channel(sound.samples, 2, 0);
        EXPECT_NEAR(peakFrequency(slice(left, left.size() / 4, left.size() / 2), kRate), 1000, 1.0);
    }
}

TEST_F(RecorderWorkerTest, APauseLeavesItsTimeOutOfTheFile) {
    startTone(toneGraph(48000, 2, 8.0, 1000, 1000, 0.5));
    const std::string file = path("paused.wav");
    const double played = player_.getPosition();
    ASSERT_TRUE(worker_.startFile(file));
    std::this_thread::sleep_for(1s);
    const double pausedAt = player_.getPosition();
    worker_.pause();
    std::this_thread::sleep_for(1s);
    const double resumedAt = player_.getPosition();
    worker_.resume();
    std::this_thread::sleep_for(1s);
    const double elapsed = player_.getPosition() - played;
    // Positions read just before pause and resume give the gap: about 3 seconds elapsed less 1
    // paused should leave 2 in the file.
    const double paused = resumedAt - pausedAt;
    ASSERT_TRUE(worker_.stopFile());
    worker_.close();
    SoundFile sound = readSoundFile(file);
    ASSERT_TRUE(sound.opened);
    // Four edges timed from this thread each may land a scheduler slice late on a loaded
    // machine; a pause that leaked into the file would add its whole second.
    EXPECT_NEAR(double(sound.frames) / kRate, elapsed - paused, 0.1);
}

TEST_F(RecorderWorkerTest, AHeldWriterLosesNoFrameWhileTheLevelMoves) {
    // The volume filter switches between full and a fifth every quarter second, so the amplitude
    // swings between 0.5 and 0.1. Without eval=frame the expression would be evaluated only once
    // and the level would stay flat.
    startTone(toneGraph(48000, 2, 10.0, 1000, 1000, 0.5) +
              ",volume='if(lt(mod(t,0.5),0.25),1,0.2)':eval=frame");
    worker_.setMonitoring(true);
    const std::string file = path("held.wav");
    // Held before the file starts: held after it, a loaded machine let a first block through.
    worker_.holdWriter(true);
    ASSERT_TRUE(worker_.startFile(file));
    double lowest = 1, highest = 0;
    // Polling every 20 ms for two seconds gives about a dozen readings in each quarter-second
    // phase, so both extremes are caught.
    for (auto until = std::chrono::steady_clock::now() + 2s;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms)) {
        lowest = std::min(lowest, worker_.getLevel());
        highest = std::max(highest, worker_.getLevel());
    }
    EXPECT_EQ(worker_.getCounters().framesWritten, 0u);
    // Two seconds of capture are about 96000 frames; over 72000 of them must have waited in the
    // ring, which shows that capture ran on while nothing was written.
    EXPECT_GT(worker_.getCounters().ringHighest, std::uint64_t(1.5 * kRate));
    // Released before stopFile so that the backlog can reach the file; the counters read after it
    // must show as many frames written as queued.
    worker_.holdWriter(false);
    ASSERT_TRUE(worker_.stopFile());
    auto counters = worker_.getCounters();
    worker_.close();
    EXPECT_GT(highest - lowest, 0.2);
    EXPECT_EQ(counters.ringLost, 0u);
    EXPECT_EQ(counters.capture.queueLost, 0u);
    EXPECT_EQ(counters.framesWritten, counters.framesQueued);
    SoundFile sound = readSoundFile(file);
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(std::uint64_t(sound.frames), counters.framesQueued);
}

// In a child process whose files may not grow past 256 KB: the write fails on the writer
// thread, the capture ends, and Stop keeps a complete WAV of what reached the file.
int recordPastTheFileSizeLimit(CRecorderWorker& worker, const std::string& file,
                               const std::atomic<int>& code, const std::thread::id& thread) {
    // The signal's default action would end the process at the limit; ignored, it lets the write
    // return an error that the worker can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{256 * 1024, 256 * 1024};
    // Each check has its own exit code, so the child's status tells which step failed.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 2;
    // In place before the file starts, so that a message raised by the failed write is collected
    // for the last check.
    CCollectedMessages messages;
    if (!worker.startFile(file))
        return 3;
    if (!waitUntil([&] { return code.load() != 0; }, 10s))
        return 4;
    if (thread == std::this_thread::get_id() || !worker.hasFailed())
        return 5;
    // A capture still running would queue about 9600 more frames in the 200 ms between the two
    // readings.
    auto queued = worker.getCounters().framesQueued;
    std::this_thread::sleep_for(200ms);
    if (worker.getCounters().framesQueued != queued)
        return 6; // the capture went on
    if (!worker.stopFile())
        return 7;
    SoundFile sound = readSoundFile(file);
    // A stereo float frame is 8 bytes, so the limit allows at most 32768 frames, about 0.7
    // seconds.
    if (!sound.opened || sound.frames <= 0 || sound.frames > 256 * 1024 / 8)
        return 8;
    return messages.all().empty() ? 9 : 0;
}

TEST_F(RecorderWorkerTest, AFailedWriteEndsTheCaptureAndKeepsWhatWasWritten) {
    // This style starts the test binary afresh for the child, which runs this test from SetUp
    // again. A plain fork would carry over only the calling thread, and the sound and the worker
    // need theirs; startTone is inside the statement for the same reason.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string file = path("limited.wav");
    EXPECT_EXIT(
        {
            startTone(toneGraph(48000, 2, 10.0, 1000, 1000, 0.5));
            std::_Exit(recordPastTheFileSizeLimit(worker_, file, failureCode_, failureThread_));
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
