// The background video following the transport: a recording video, a real mixer on the
// null output.
#include "FakeVideo.h"

#include "core/engine/AudioMixer.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "core/model/TrackTypes.h"
#include "platform/audio/AudioDevices.h"
#include "shell/Transport.h"

#include <gtest/gtest.h>

namespace audio = platform::audio;

namespace {

// Meets the transport's interface with empty bodies, since these tests look at the video's
// recorded calls and the cursor. The error poster still returns a function that can be called, so
// a failure in the mixer has somewhere to go.
struct QuietDisplay : CTransportDisplay {
    void startRefreshTimer() override {}
    void stopRefreshTimer() override {}
    void repaint() override {}
    void repaintTimePanes() override {}
    void playStateChanged() override {}
    void showWarning(const std::string&, const std::string&, const std::string&) override {}
    MixerErrorPoster mixerErrorPoster() override {
        return [](const CMixerFailure&) {};
    }
};

// Sets up a 100 second session with a tone over its whole length and an open video. A fraction
// times 100 is then the time in seconds, so 0.25 is 25 seconds and the video is sent to 25000
// milliseconds.
class TransportVideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio::freeOutput();
        audio::setNullPacing(audio::NullPacing::RealTime);
        audio::initOutput(0, 44100);
        doc.length = 100;
        doc.viewStart = 0.0;
        doc.viewEnd = 1.0;
        doc.tracks.createDefaultTracks();
        for (int i = 0; i < doc.tracks.getCount(); ++i) {
            if (doc.tracks.getTrack(i).type != TypeTrack::Tone)
                continue;
            std::unique_ptr<CSegment> made = CSegments::createSegment(TypeTrack::Tone);
            auto& tone = static_cast<CSegmentTone&>(*made);
            tone.start = 0.0;
            tone.end = 1.0;
            tone.overtones.setValue(0);
            doc.tracks.getTrack(i).segments.insertSegment(std::move(made));
            break;
        }
        doc.videoPath = "/clips/video.mp4";
        video.open(doc.videoPath, [](std::uint64_t&, std::uint64_t&) {});
    }
    void TearDown() override {
        transport.stopAll();
        audio::freeOutput();
    }

    COrvenDoc doc;
    CAudioMixer mixer;
    QuietDisplay display;
    FakeVideo video;
    // Declared last, so it is destroyed before the document, mixer, display and video it works on.
    // The load and tick functions are left out, because these tests neither refresh nor read the
    // session clock.
    CTransport transport{doc, mixer, display, {}, &video};
};

} // namespace

TEST_F(TransportVideoTest, TheVideoFollowsPlayPauseStopAndTheCursor) {
    using Calls = std::vector<std::string>;
    // Each action must cause exactly the listed video calls, in that order; an extra call fails
    // the case as well.
    const struct {
        const char* name;
        std::function<void(CTransport&, COrvenDoc&)> action;
        Calls calls;
    } cases[] = {
        {"play", [](CTransport& t, COrvenDoc&) { t.play(); }, {"play"}},
        {"pause", [](CTransport& t, COrvenDoc&) { t.play(), t.pause(); }, {"play", "pause"}},
        {"stop", [](CTransport& t, COrvenDoc&) { t.play(), t.stop(); }, {"play", "stop"}},
        {"ruler seek",
         [](CTransport& t, COrvenDoc& d) {
             d.cursorPosition = 0.25;
             t.seekVideo();
         },
         {"seek 25000"}},
        {"rewind",
         [](CTransport& t, COrvenDoc& d) {
             d.cursorPosition = 0.5;
             t.rewind();
         },
         {"seek 0"}},
        {"mixer error",
         [](CTransport& t, COrvenDoc&) {
             t.play();
             t.mixerError("failed");
         },
         {"play", "stop"}},
        {"stop all", [](CTransport& t, COrvenDoc&) { t.stopAll(); }, {"stop"}},
    };
    for (const auto& c : cases) {
        video.calls.clear();
        c.action(transport, doc);
        EXPECT_EQ(video.calls, c.calls) << c.name;
        // Brings the transport and the cursor back for the next case. Video calls made here do not
        // count, because the list is cleared before each action.
        transport.stop();
        doc.cursorPosition = 0.0;
    }
    // This is the effect of the last case: stopAll closes the video as well as stopping it, so a
    // case placed after it would run without one.
    EXPECT_FALSE(video.isOpen());
    EXPECT_GE(video.closes, 1);
}

TEST_F(TransportVideoTest, StepsMoveTheCursorByOnePictureOfTheVideo) {
    doc.cursorPosition = 0.5;
    video.calls.clear();
    transport.step(1);
    EXPECT_EQ(video.calls, (std::vector<std::string>{"step 1"}));
    // One picture lasts 0.04 seconds here, so the step leads from 50 to 50.04. The two steps back
    // then end at 49.96.
    EXPECT_NEAR(doc.cursorPosition * doc.length, 50.04, 1e-9);
    transport.step(-1);
    transport.step(-1);
    EXPECT_NEAR(doc.cursorPosition * doc.length, 49.96, 1e-9);
    // Without a video the steps are seconds.
    video.close();
    video.calls.clear();
    transport.step(1);
    EXPECT_TRUE(video.calls.empty());
    // One whole second on from 49.96.
    EXPECT_NEAR(doc.cursorPosition * doc.length, 50.96, 1e-9);
}
