// The readout and the meters while a real mixer plays a tone into the null output.

#include "shell/panes/PaneControlbar.h"

#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "platform/audio/AudioDevices.h"
#include "shell/panes/tests/PaneStage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The meter positions probed in the test, such as column 1558, hold for a bar of this width.
struct Stage : panetest::PaneStage<CPaneControlbar> {
    Stage() : PaneStage(1920, 60, 136, 16) { pane.relayout(); }
};

// A 10 s session with one tone segment over its whole length.
void addTone(COrvenDoc& doc) {
    doc.length = 10;
    doc.resetGlobalGraphs();
    const int track = doc.tracks.addTrack(-1, TypeTrack::Tone);
    std::unique_ptr<CSegment> made = CSegments::createSegment(TypeTrack::Tone);
    // The cast holds because the segment was created with the tone type just above.
    auto& tone = static_cast<CSegmentTone&>(*made);
    tone.start = 0.0;
    tone.end = 1.0;
    // Without fades the tone is at full level from the first sample, so the meters have something
    // to show early on.
    tone.fadeInSeconds = 0.0;
    tone.fadeOutSeconds = 0.0;
    tone.carrier.setValue(441.0);
    doc.tracks.getTrack(track).segments.insertSegment(std::move(made));
}

// The parameters carry pointers into the document and a callback that refers to errors, so both
// must stay alive until playback has stopped.
CMixerStartParams startParams(COrvenDoc& doc, std::vector<std::string>& errors) {
    CMixerStartParams params;
    params.tracks = &doc.tracks;
    params.sampleRate = 44100;
    params.sessionLength = static_cast<unsigned>(doc.length);
    params.brainwaveCurve = &doc.brainwaveCurve;
    params.bilateralCurve = &doc.bilateralCurve;
    params.masterCurve = &doc.masterCurve;
    params.errorWindow = [&errors](const CMixerFailure& failure) {
        errors.push_back(failure.text());
    };
    return params;
}

// Orange needs a green channel below 170 and green one above 200, so no pixel counts as both.
bool orange(const CColor& c) {
    return c.red > 230 && c.green > 130 && c.green < 170 && c.blue < 30;
}
bool green(const CColor& c) {
    return c.green > 200 && c.red < 200 && c.blue < 60;
}

// Pixels of a test in a rectangle of the bar.
template <class Test> int count(Stage& stage, const CRect& rect, Test test) {
    int n = 0;
    for (int x = rect.left; x < rect.right; ++x)
        for (int y = rect.top; y < rect.bottom; ++y)
            n += test(stage.pixel(x, y));
    return n;
}

TEST(PaneMetersPlaying, ReadoutAndMetersFollowTheMixer) {
    platform::audio::setNullPacing(platform::audio::NullPacing::RealTime);
    ASSERT_TRUE(platform::audio::initOutput(0, 44100));
    {
        // The inner block destroys the stage, and the mixer in its document, before the output is
        // freed.
        Stage stage;
        COrvenDoc& doc = stage.session();
        addTone(doc);
        doc.hoverPosition = 0.5; // ignored while playing
        std::vector<std::string> errors;
        CAudioMixer& mixer = stage.document.mixer;
        ASSERT_TRUE(mixer.startPlayback(startParams(doc, errors)));
        // The mixer is started directly, so the document's flag has to be set by hand, and cleared
        // again after the stop.
        doc.isPlaying = true;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        double left = 0, right = 0;
        // Waits for a position past 1.2 s and a level above zero, up to the deadline. The readout
        // must then be taken before 2 s; the hover at 0.5 would read five seconds instead.
        while (std::chrono::steady_clock::now() < deadline &&
               (mixer.getPlaybackPosition() < 1.2 || left == 0.0)) {
            std::this_thread::sleep_for(5ms);
            mixer.getOutputLevel(left, right);
        }
        ASSERT_GT(left, 0.0);

        std::string main, fraction;
        stage.pane.status().readoutTexts(main, fraction);
        EXPECT_EQ(main, "00:00:01");
        EXPECT_EQ(fraction, "");

        stage.pane.Invalidate(FALSE);
        // Sound meter at 1558: band (0, 10)-(356, 50); level bars from x 10 and 22, columns
        // from x 58 between y 18 and 42.
        EXPECT_GT(count(stage, CRect(1558 + 10, 40, 1558 + 32, 42), green), 0);
        EXPECT_GT(count(stage, CRect(1558 + 58, 40, 1558 + 346, 42), orange), 0);
        // Level meter at 6: two bars from x 12, above the text row.
        EXPECT_GT(count(stage, CRect(6 + 6, 16, 6 + 40, 32), green), 0);

        // Stopping comes before the error check, so that failures reported up to the stop are
        // counted.
        mixer.stopPlayback();
        doc.isPlaying = false;
        EXPECT_TRUE(errors.empty());
        stage.pane.Invalidate(FALSE);
        EXPECT_EQ(count(stage, CRect(1558 + 58, 18, 1558 + 346, 42), orange), 0);
        EXPECT_EQ(count(stage, CRect(1558 + 10, 18, 1558 + 32, 42), green), 0);
        EXPECT_EQ(count(stage, CRect(6 + 6, 16, 6 + 125, 44), green), 0);
    }
    platform::audio::freeOutput();
}

} // namespace
