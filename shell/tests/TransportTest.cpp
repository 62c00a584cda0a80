// The transport on its own: the document, a real mixer on the null output and a display
// that records what it is asked. No window and no test host.
#include "shell/Transport.h"

#include "core/engine/AudioMixer.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "core/model/TrackTypes.h"
#include "platform/audio/AudioDevices.h"
#include "testsupport/ScopedVariable.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace audio = platform::audio;

namespace {

// Keeps counts and copies of the calls the transport makes, so a test can check what was asked for
// and in which order. The function from mixerErrorPoster runs on the mixer's thread and touches
// only posted and failures; the other members belong to the thread that drives the transport.
struct RecordingDisplay : CTransportDisplay {
    struct Warning {
        std::string title, text, details;
    };
    bool timerRunning = false;
    int repaints = 0;
    int timePaneRepaints = 0;
    // The playing flag at each play-state change.
    std::vector<bool> playStates;
    std::vector<Warning> warnings;
    // Filled on the mixer thread; failures counts them once each is in.
    std::vector<std::string> posted;
    std::atomic<int> failures = 0;

    void startRefreshTimer() override { timerRunning = true; }
    void stopRefreshTimer() override { timerRunning = false; }
    void repaint() override { ++repaints; }
    void repaintTimePanes() override { ++timePaneRepaints; }
    // Reads the flag at the moment of the call, so the list also proves that the transport changes
    // isPlaying before it tells the display.
    void playStateChanged() override { playStates.push_back(doc && doc->isPlaying); }
    // Not owned. While it is null, each play-state change is recorded as false.
    const COrvenDoc* doc = nullptr;
    void showWarning(const std::string& title, const std::string& text,
                     const std::string& details) override {
        warnings.push_back({title, text, details});
    }
    // The returned function captures this, so the display has to outlive the mixer's run. It
    // records the failure and does not pass it to the transport; a test that wants that calls
    // mixerFailed itself.
    MixerErrorPoster mixerErrorPoster() override {
        return [this](const CMixerFailure& failure) {
            posted.push_back(failure.text());
            // Counted with release order after the text is stored, so a thread that has seen the
            // new count may read posted without a lock.
            failures.fetch_add(1, std::memory_order_release);
        };
    }
};

// Polls every 2 milliseconds and gives up with false after 20 seconds, so a mixer that never gets
// there fails the test instead of hanging it. The steady clock is not moved by changes to the
// system time.
bool waitUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        useOutput(audio::NullPacing::RealTime);
        display.doc = &doc;
    }
    void TearDown() override {
        // Playback ends before the output is freed, because the mixer plays through that output.
        transport.stopAll();
        audio::freeOutput();
    }

    // Frees the current output first and sets the pacing before opening the new one, so the new
    // output starts with the pacing asked for. It can be called again within a test to change the
    // pacing, provided nothing is playing.
    static void useOutput(audio::NullPacing pacing) {
        audio::freeOutput();
        audio::setNullPacing(pacing);
        audio::initOutput(0, 44100);
    }

    // A session of `length` seconds with one tone from start to end seconds.
    void addTone(double startSeconds, double endSeconds, int length = 1200) {
        doc.length = length;
        // The default tracks are made only when there are none, so the call also works on a
        // session that has its tracks already. The tone goes into the first track of its type.
        if (doc.tracks.getCount() == 0)
            doc.tracks.createDefaultTracks();
        for (int i = 0; i < doc.tracks.getCount(); ++i) {
            if (doc.tracks.getTrack(i).type != TypeTrack::Tone)
                continue;
            std::unique_ptr<CSegment> made = CSegments::createSegment(TypeTrack::Tone);
            auto& tone = static_cast<CSegmentTone&>(*made);
            // Segments keep their ends as fractions of the session: 300 seconds of 1200 become
            // 0.25. The length therefore has to be the one set above.
            tone.start = startSeconds / length;
            tone.end = endSeconds / length;
            tone.overtones.setValue(0);
            doc.tracks.getTrack(i).segments.insertSegment(std::move(made));
            return;
        }
    }

    // What the transport reads as the playback load; 1.0 is full load.
    double load = 0.0;
    COrvenDoc doc;
    CAudioMixer mixer;
    RecordingDisplay display;
    // Declared last, because it is built on the members above and must be destroyed before them.
    // Its first function reads the load at each call, and the second gives a fixed tick of 7 that
    // the clock test can recognise.
    CTransport transport{doc, mixer, display, {[this] { return load; }, [] { return 7u; }}};
};

} // namespace

TEST_F(TransportTest, PlayOnASessionWithoutSegmentsWarnsAndStartsNothing) {
    doc.length = 1200;
    // Tracks alone do not make a session playable: they exist here, but none of them holds a
    // segment.
    doc.tracks.createDefaultTracks();
    transport.play();
    ASSERT_EQ(display.warnings.size(), 1u);
    EXPECT_EQ(display.warnings[0].title, "Session");
    EXPECT_EQ(display.warnings[0].text, "The session is empty.");
    EXPECT_EQ(display.warnings[0].details, "Please add segments to this session.");
    EXPECT_FALSE(doc.isPlaying);
    EXPECT_FALSE(mixer.isRunning());
    EXPECT_FALSE(display.timerRunning);
    EXPECT_TRUE(display.playStates.empty());
}

TEST_F(TransportTest, EveryStartAndEveryEndTellsThePanesThatLockWhilePlaying) {
    addTone(0, 1200);
    transport.play();
    transport.pause();
    transport.play();
    transport.stop();
    transport.play();
    transport.play(); // a restart ends the run before the next
    transport.mixerError("failed");
    // The first five calls give true, false, true, false, true. The play during playback adds
    // false and true, because the old run ends first, and the error adds the last false, which
    // makes eight.
    EXPECT_EQ(display.playStates,
              (std::vector<bool>{true, false, true, false, true, false, true, false}));
    // Stopping what does not play changes nothing.
    transport.stop();
    EXPECT_EQ(display.playStates.size(), 8u);
}

TEST_F(TransportTest, PauseThenPlayResumesAtThePauseNotTheMovedCursorAndStopForgetsIt) {
    addTone(0, 1200);
    // 0.25 of 1200 seconds is 300 seconds, the earliest position the mixer may report after the
    // start.
    doc.cursorPosition = 0.25;
    transport.play();
    ASSERT_TRUE(doc.isPlaying);
    EXPECT_TRUE(display.timerRunning);
    EXPECT_GE(mixer.getPlaybackPosition(), 300.0);
    // Lets the play head leave the start, so the pause position differs both from the old cursor
    // at 300 seconds and from the one set later.
    ASSERT_TRUE(waitUntil([&] { return mixer.getPlaybackPosition() > 300.2; }));

    transport.pause();
    EXPECT_FALSE(doc.isPlaying);
    EXPECT_TRUE(doc.isPaused);
    EXPECT_FALSE(mixer.isRunning());
    EXPECT_FALSE(display.timerRunning);
    const double paused = doc.pausePosition;
    EXPECT_GT(paused * 1200, 300.2);

    doc.cursorPosition = 0.9;
    transport.play();
    EXPECT_FALSE(doc.isPaused);
    // Starting at the moved cursor would give at least 1080 seconds. The small allowance covers
    // the rounding between fractions and seconds.
    EXPECT_GE(mixer.getPlaybackPosition(), paused * 1200 - 1e-6);
    EXPECT_LT(mixer.getPlaybackPosition(), 0.9 * 1200);

    transport.stop();
    EXPECT_FALSE(doc.isPaused);
    // With the pause forgotten, playback starts at the cursor: 0.9 of 1200 is 1080 seconds.
    transport.play();
    EXPECT_GE(mixer.getPlaybackPosition(), 0.9 * 1200 - 1e-6);
}

TEST_F(TransportTest, RefreshStopsAtTheSessionEndOutsideTheWindowAndAtFullLoad) {
    struct Case {
        const char* name;
        double load;
        double viewEnd;
        int toneSeconds; // the session ends with the tone
        bool stops;
        bool overload;
    };
    const Case cases[] = {
        {"playing on", 0.0, 1.0, 1200, false, false},
        {"just below full load", 0.999, 1.0, 1200, false, false},
        {"full load", 1.0, 1.0, 1200, true, true},
        {"above full load", 1.7, 1.0, 1200, true, true},
        {"play head past the window", 0.0, 0.1, 1200, true, false},
        {"end of the session", 0.0, 1.0, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own document, mixer, display and transport, so a run that ended or was
        // overloaded leaves nothing behind for the next one.
        COrvenDoc session;
        CAudioMixer run;
        RecordingDisplay shown;
        double now = c.load;
        // The load function holds a reference to now, which therefore has to be declared before
        // the player. The tick function stays empty, as this test does not ask for the session
        // clock.
        CTransport player(session, run, shown, {[&now] { return now; }, {}});
        session.length = 1200;
        session.tracks.createDefaultTracks();
        std::unique_ptr<CSegment> tone = CSegments::createSegment(TypeTrack::Tone);
        tone->start = 0.0;
        tone->end = c.toneSeconds / 1200.0;
        for (int i = 0; i < session.tracks.getCount(); ++i) {
            if (session.tracks.getTrack(i).type == TypeTrack::Tone) {
                session.tracks.getTrack(i).segments.insertSegment(std::move(tone));
                break;
            }
        }
        session.viewEnd = c.viewEnd;
        // With a window that ends at 0.1 the cursor goes to 0.15, so the play head is outside from
        // the start. The other cases start at 0.
        session.cursorPosition = c.viewEnd < 1.0 ? c.viewEnd + 0.05 : 0.0;
        // Unpaced output lets the one second tone run out without a real wait. The long tones keep
        // real-time pacing, so they cannot reach their end before the refresh.
        useOutput(c.toneSeconds == 1 ? audio::NullPacing::Unpaced : audio::NullPacing::RealTime);
        player.play();
        ASSERT_TRUE(session.isPlaying);
        // The mixer has finished by itself here while the document still counts as playing; it is
        // the refresh that has to notice and bring the two together.
        if (c.toneSeconds == 1) {
            ASSERT_TRUE(waitUntil([&] { return !run.isRunning(); }));
        }
        player.refresh();
        EXPECT_EQ(session.isPlaying, !c.stops);
        EXPECT_EQ(run.isRunning(), !c.stops);
        EXPECT_EQ(shown.timerRunning, !c.stops);
        EXPECT_EQ(shown.timePaneRepaints, c.stops ? 0 : 1);
        ASSERT_EQ(shown.warnings.size(), c.overload ? 1u : 0u);
        if (c.overload) {
            EXPECT_EQ(shown.warnings[0].title, "Playback Overload");
            // Loads of 1.0 and 1.7 both read 100%, so the number shown is capped.
            EXPECT_EQ(shown.warnings[0].text, "Playback load 100%.");
            EXPECT_EQ(shown.warnings[0].details,
                      "The session is too complex for your computer to play it in "
                      "real-time.\n\nFor better playback performance, please select a lower "
                      "quality setting (sample rate) in the Options window from the top "
                      "toolbar.");
        }
        // Ends a case that still plays, before the next one frees the output it plays through.
        player.stopAll();
    }
}

TEST_F(TransportTest, StepsAndRewindKeepTheCursorInsideTheSession) {
    struct Case {
        double cursor;
        int step; // 0: rewind
        double viewStart;
        double expected;
    };
    // Without a video a step is one second, or 1/1200 of this session. A step back from 0.5/1200
    // would land below zero and is held at 0, just as a step forward from 1.0 stays at 1.0.
    const Case cases[] = {
        {0.0, -1, 0.0, 0.0},
        {1.0, 1, 0.0, 1.0},
        {0.5, 1, 0.0, 0.5 + 1.0 / 1200},
        {0.5, -1, 0.0, 0.5 - 1.0 / 1200},
        {0.5 / 1200, -1, 0.0, 0.0},
        {0.7, 0, 0.0, 0.0},
        // Rewind in a zoomed window lands on its start.
        {0.7, 0, 0.4, 0.4},
    };
    doc.length = 1200;
    for (const Case& c : cases) {
        doc.cursorPosition = c.cursor;
        doc.viewStart = c.viewStart;
        // Set by hand without any playback, so each case shows whether the call itself clears it.
        doc.isPaused = true;
        if (c.step == 0)
            transport.rewind();
        else
            transport.step(c.step);
        EXPECT_NEAR(doc.cursorPosition, c.expected, 1e-12) << c.cursor << " " << c.step;
        // Rewind forgets a pause; a step does not.
        EXPECT_EQ(doc.isPaused, c.step != 0);
    }
}

TEST_F(TransportTest, MixerErrorStopsPlaybackAndShowsItsTextUnderAudioMixer) {
    addTone(0, 1200);
    transport.play();
    transport.pause();
    transport.play();
    ASSERT_TRUE(doc.isPlaying);
    // An empty text does not count as an error: playback goes on and no warning appears.
    transport.mixerError("");
    EXPECT_TRUE(doc.isPlaying);
    EXPECT_TRUE(display.warnings.empty());

    transport.mixerError("The tone failed.");
    EXPECT_FALSE(doc.isPlaying);
    EXPECT_FALSE(doc.isPaused);
    EXPECT_FALSE(mixer.isRunning());
    ASSERT_EQ(display.warnings.size(), 1u);
    EXPECT_EQ(display.warnings[0].title, "Audio Mixer");
    EXPECT_EQ(display.warnings[0].text, "The tone failed.");
    EXPECT_EQ(display.warnings[0].details, "");
}

// The mixer posts a generator's failure as a code; the text shown is the generator's own,
// built when the code arrives, also when the run stopped in between.
TEST_F(TransportTest, AGeneratorsFailureShowsItsOwnTextFromTheCode) {
    // Without the installed noise clips a noise segment cannot start.
    const testsupport::ScopedVariable data("ORVEN_DATA_DIR",
                                           testsupport::scratchFolder("no-noise-data").string());
    doc.length = 1200;
    doc.tracks.createDefaultTracks();
    auto made = CSegments::createSegment(TypeTrack::Noise);
    made->start = 0.0;
    made->end = 0.01;
    doc.tracks.getTrack(TypeTrack::Noise).segments.insertSegment(std::move(made));
    const std::string expected = "Failed to open the smooth noise sound file.";
    for (bool stoppedFirst : {false, true}) {
        SCOPED_TRACE(stoppedFirst);
        display.warnings.clear();
        display.posted.clear();
        // A count left from the first pass would end the wait below at once, before the second run
        // has failed.
        display.failures = 0;
        transport.play();
        // The failure comes from the mixer's thread, so posted may be read only after the count
        // has risen.
        ASSERT_TRUE(waitUntil([this] { return display.failures.load() > 0; }));
        ASSERT_EQ(display.posted, std::vector<std::string>{expected});
        if (stoppedFirst)
            mixer.stopPlayback();
        // The poster only recorded the failure, so the test hands the code on itself, on the
        // thread that owns the transport.
        transport.mixerFailed(CMixerFailure::Generator);
        EXPECT_FALSE(mixer.isRunning());
        ASSERT_EQ(display.warnings.size(), 1u);
        EXPECT_EQ(display.warnings[0].title, "Audio Mixer");
        EXPECT_EQ(display.warnings[0].text, expected);
    }
}

TEST_F(TransportTest, SessionClockReadsThePlayingPositionOrThePauseOrTheCursor) {
    addTone(0, 1200);
    // The cursor as the time ruler moves it: the video is told.
    doc.cursorPosition = 0.5;
    transport.seekVideo();
    std::uint64_t tick = 0, position = 0;
    transport.getSessionClock(tick, position);
    EXPECT_EQ(tick, 7u);
    // The clock counts in milliseconds: 0.5 of 1200 seconds is 600 seconds, or 600000.
    EXPECT_EQ(position, 600000u);

    doc.cursorPosition = 0.25;
    transport.seekVideo();
    transport.play();
    ASSERT_TRUE(doc.isPlaying);
    transport.getSessionClock(tick, position);
    // Playback began at 300 seconds. The upper limit leaves a minute for the time played so far,
    // so a slow machine does not fail the test.
    EXPECT_GE(position, 300000u);
    EXPECT_LT(position, 360000u);

    transport.pause();
    transport.getSessionClock(tick, position);
    EXPECT_EQ(position, static_cast<std::uint64_t>(doc.pausePosition * 1200 * 1000.0));
    EXPECT_GE(position, 300000u);
}

TEST_F(TransportTest, SessionClockIsSafeOnAnotherThreadWhilePlaybackStartsAndStops) {
    addTone(0, 1200);
    std::atomic<bool> done = false;
    std::atomic<std::uint64_t> highest = 0;
    // Asks for the clock without a break while the main thread starts and ends playback. Only this
    // thread writes highest, so a plain read followed by a write loses no value.
    std::thread reader([&] {
        while (!done) {
            std::uint64_t tick = 0, position = 0;
            transport.getSessionClock(tick, position);
            highest = std::max<std::uint64_t>(highest, position);
        }
    });
    // The starts rise from 0 to 14/20 of the session, which is 840 seconds or 840000 milliseconds;
    // with the extra minute the highest reading may be 900000. Odd rounds pause and even rounds
    // stop, so play is called both with and without a pause to resume.
    for (int i = 0; i < 15; ++i) {
        doc.cursorPosition = i / 20.0;
        transport.seekVideo();
        transport.play();
        if (i % 2)
            transport.pause();
        else
            transport.stop();
    }
    done = true;
    // The join comes before highest is judged, and before the members the thread uses are
    // destroyed.
    reader.join();
    // Never past the last start by more than the time it played.
    EXPECT_LE(highest.load(), static_cast<std::uint64_t>(1200 * 14 / 20.0 * 1000.0 + 60000));
}

// Unlike stop, which also forgets a pause, this call ends only a running playback. A paused
// session keeps its exact position through the edit.
TEST_F(TransportTest, StructuralEditsStopARunningPlaybackAndKeepAPause) {
    addTone(0, 1200);
    transport.play();
    ASSERT_TRUE(mixer.isRunning());
    transport.stopForStructuralEdit();
    EXPECT_FALSE(doc.isPlaying);
    EXPECT_FALSE(mixer.isRunning());
    EXPECT_FALSE(display.timerRunning);

    transport.play();
    transport.pause();
    const double paused = doc.pausePosition;
    transport.stopForStructuralEdit();
    EXPECT_TRUE(doc.isPaused);
    EXPECT_EQ(doc.pausePosition, paused);
}
