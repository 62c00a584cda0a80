// Rendering a segment in spans must give exactly the frames of rendering it frame by frame,
// whatever the span lengths: the spans only take constants once and skip work that
// changes nothing.
#include "core/engine/SoundNoise.h"
#include "core/engine/SoundTone.h"

#include "PlaylistTestFiles.h"
#include "core/model/SegmentNoise.h"
#include "core/model/SegmentTone.h"

#include <gtest/gtest.h>

#include <functional>

using gentest::makeSegment;
using gentest::SoundRun;

namespace {

constexpr unsigned kSoundSpanRate = 8000;
// 96000 frames, enough to run past frame 65536, near which one of the edits below is placed.
constexpr unsigned kSegmentFrames = 12 * kSoundSpanRate;

// Makes the graph flat and then moves its last point to the right end at the new value, which
// leaves a line between the two values. Equal values give a constant curve.
void slope(CGraph& graph, double from, double to) {
    graph.setConstant(from);
    graph.movePoint(graph.getPointCount() - 1, 1.0, to);
}

// The session beat and rate move, so boundaries keep changing the periods; or they stay,
// so boundaries change nothing.
template <typename Sound> void prepareCurves(SoundRun<Sound>& run, bool moving) {
    // Has to be called before the run is started, as the tests below do.
    slope(run.brainwaveCurve, 0.02, moving ? 0.09 : 0.02);
    slope(run.bilateralCurve, 0.05, moving ? 0.2 : 0.05);
}

// The way the mixer rendered before spans: one frame at a time, the steppers stepped after
// each.
template <typename Sound> std::vector<float> frameByFrame(SoundRun<Sound>& run, unsigned frames) {
    std::vector<float> out(2 * frames);
    for (unsigned i = 0; i < frames; ++i) {
        float* frame = out.data() + 2 * i;
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(run.sound.renderFrame(frame, 20000));
        // The order matters: the frame is shaped in place at the current position, and only then
        // do the sound and the two steppers move on to the next one.
        run.sound.processFrame(frame);
        run.sound.advance();
        run.brainwaves.step();
        run.bilateral.step();
    }
    return out;
}

template <typename Sound> std::vector<float> inSpans(SoundRun<Sound>& run, unsigned frames) {
    // The lengths are used in turn and add up to 25464 frames, so a full segment goes through the
    // list more than three times and its boundaries meet spans of different sizes.
    static constexpr unsigned kSpans[] = {1, 2, 17, 441, 5000, 20000, 3};
    std::vector<float> out(2 * frames);
    unsigned done = 0;
    for (int i = 0; done < frames; ++i) {
        // The last span is cut so that exactly the requested number of frames is rendered.
        const unsigned span = std::min(kSpans[i % std::size(kSpans)], frames - done);
        // Nothing is stepped here: renderSpan has to move the sound and both steppers itself,
        // which the position checks after the render confirm.
        EXPECT_TRUE(run.sound.renderSpan(out.data() + 2 * done, span, 20000));
        done += span;
    }
    return out;
}

void expectSameFrames(const std::vector<float>& actual, const std::vector<float>& expected) {
    // The sizes must agree before the loop indexes both vectors. ASSERT leaves only this function,
    // so a caller carries on after a failure.
    ASSERT_EQ(actual.size(), expected.size());
    std::size_t differing = 0;
    std::size_t first = actual.size();
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // There is no tolerance: spans are meant to save work, not to change the arithmetic, so a
        // difference in the last bit counts.
        if (actual[i] != expected[i]) {
            first = std::min(first, i);
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0u) << "first at frame " << first / 2;
}

template <typename Sound, typename Segment>
void expectSpansMatchFrames(int type, const std::function<void(Segment&)>& configure,
                            unsigned position = 0, bool movingCurves = true) {
    // Each way of rendering gets its own segment and its own run, so neither can disturb the
    // other's state.
    auto reference = makeSegment<Segment>(type);
    auto spanned = makeSegment<Segment>(type);
    configure(*reference);
    configure(*spanned);
    SoundRun<Sound> one(kSoundSpanRate);
    SoundRun<Sound> two(kSoundSpanRate);
    prepareCurves(one, movingCurves);
    prepareCurves(two, movingCurves);
    ASSERT_TRUE(one.start(*reference, kSegmentFrames, position));
    ASSERT_TRUE(two.start(*spanned, kSegmentFrames, position));
    // A late start leaves less to render: from position 24017 there are 71983 frames.
    const unsigned frames = kSegmentFrames - position;
    const std::vector<float> expected = frameByFrame(one, frames);
    const std::vector<float> actual = inSpans(two, frames);
    expectSameFrames(actual, expected);
    // Equal frames are not enough. A stepper left at the wrong place or with the wrong period
    // would show up only in later frames, so the end state is compared as well.
    EXPECT_EQ(two.sound.getPosition(), one.sound.getPosition());
    EXPECT_EQ(two.brainwaves.getPosition(), one.brainwaves.getPosition());
    EXPECT_EQ(two.bilateral.getPosition(), one.bilateral.getPosition());
    EXPECT_EQ(two.brainwaves.getCycle().periodStart, one.brainwaves.getCycle().periodStart);
    EXPECT_EQ(two.bilateral.getCycle().nextBoundary, one.bilateral.getCycle().nextBoundary);
}

} // namespace

TEST(SoundSpanTest, ToneInSpansMatchesFrameByFrame) {
    struct Case {
        const char* name;
        std::function<void(CSegmentTone&)> configure;
        unsigned position;
        // Cases that leave this out run on moving session curves.
        bool movingCurves = true;
    };
    const Case cases[] = {
        {"binaural on the moving session beat",
         [](CSegmentTone& tone) {
             tone.carrier.setValue(200.0);
             tone.brainwaves.enabled = true;
         },
         0},
        {"binaural on a steady session beat, ten overtones",
         [](CSegmentTone& tone) {
             // With the session curves held steady, boundaries change nothing, which is where the
             // spans can skip the most work. Starting at frame 5 shifts the span ends against the
             // periods.
             tone.carrier.setValue(210.0);
             tone.overtones.setValue(10.0);
             tone.brainwaves.enabled = true;
         },
         5, false},
        {"ten overtones, own beat on a curve, late start",
         [](CSegmentTone& tone) {
             tone.carrier.setValue(180.0);
             tone.overtones.setValue(10.0);
             tone.brainwaves.enabled = true;
             // With its own frequency on a curve, the beat no longer follows the session curve.
             // The late start at frame 24017 must find the right place on it.
             tone.brainwaves.ownFrequency = true;
             tone.brainwaves.frequency.setMode(TypePropertyMode::Graph);
             slope(tone.brainwaves.frequency.graph(), 0.05, 0.4);
         },
         3 * kSoundSpanRate + 17},
        {"monaural beat, bilateral, stereo and fades",
         [](CSegmentTone& tone) {
             tone.carrier.setValue(300.0);
             tone.overtones.setValue(3.0);
             tone.stereo.setValue(30.0);
             tone.brainwaves.enabled = true;
             tone.brainwaves.kind = TypeBrainwave::MonauralBeat;
             tone.bilateral.enabled = true;
             // The fades take up the first 2 s and the last 4 s, so gain changing frame by frame
             // and constant gain both occur in one render.
             tone.fadeInSeconds = 2.0;
             tone.fadeOutSeconds = 4.0;
         },
         0},
        {"carrier and volume on curves",
         [](CSegmentTone& tone) {
             // The carrier changes the length of the periods and the volume the gain within them,
             // so neither can be taken once for a whole span.
             tone.carrier.setMode(TypePropertyMode::Graph);
             slope(tone.carrier.graph(), 0.1, 0.3);
             tone.volume.setMode(TypePropertyMode::Graph);
             slope(tone.volume.graph(), 0.2, 0.9);
             tone.brainwaves.enabled = true;
         },
         0},
        {"a carrier the beat pushes below 1 Hz on one side",
         [](CSegmentTone& tone) {
             // The range is opened down to 0.5 Hz before the value is set, so that 1.2 lies within
             // it.
             tone.carrier.setRange(0.5, 20000.0);
             tone.carrier.setValue(1.2);
             tone.overtones.setValue(4.0);
             tone.brainwaves.enabled = true;
             tone.brainwaves.ownFrequency = true;
             tone.brainwaves.frequency.setValue(1.0);
         },
         0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Sound occurs in none of the parameters and cannot be deduced, so the types are named.
        expectSpansMatchFrames<CSoundTone, CSegmentTone>(TypeTrack::Tone, test.configure,
                                                         test.position, test.movingCurves);
    }
}

TEST(SoundSpanTest, NoiseInSpansMatchesFrameByFrame) {
    struct Case {
        const char* name;
        std::function<void(CSegmentNoise&)> configure;
    };
    const Case cases[] = {
        {"constant pink", [](CSegmentNoise& noise) { noise.colour = 1; }},
        {"smoothness on a curve",
         [](CSegmentNoise& noise) {
             // The mix of the two clips changes along the whole segment, from none of the smooth
             // clip to nothing else.
             noise.colour = 2;
             noise.smoothness.setMode(TypePropertyMode::Graph);
             slope(noise.smoothness.graph(), 0.0, 1.0);
         }},
        {"held filter centre of old sessions, isochronic beat",
         [](CSegmentNoise& noise) {
             noise.colour = 0;
             noise.tuneFilter = 1;
             // The beat gates the noise while the session beat itself moves, so its periods keep
             // changing length.
             noise.brainwaves.enabled = true;
             noise.brainwaves.kind = TypeBrainwave::IsochronicBeat;
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The defaults apply: a start at frame 0 and moving session curves.
        expectSpansMatchFrames<CSoundNoise, CSegmentNoise>(TypeTrack::Noise, test.configure);
    }
}

// A carrier edited while the tone plays reaches each partial at its own period boundary;
// until all have it, spans stop at boundaries, and the frames stay those of the frame-by-frame
// renderer.
TEST(SoundSpanTest, ACarrierEditedWhilePlayingMatchesFrameByFrame) {
    struct Case {
        const char* name;
        double from, to;
        unsigned overtones;
        bool binaural;
        // The frame at which the carrier changes. Both renderers must stop exactly there, or they
        // would take the new value at different frames.
        unsigned editAt;
    };
    // The last edit falls at frame 65436. A period at 180 Hz lasts about 44 frames at this rate,
    // so the new carrier comes in shortly before frame 65536.
    const Case cases[] = {
        {"up, plain", 200.0, 230.0, 0, false, kSoundSpanRate},
        {"down to a low carrier, ten overtones", 210.0, 20.0, 10, false, 2 * kSoundSpanRate + 3},
        {"binaural on a steady beat, just before a re-anchoring frame", 180.0, 260.0, 4, true,
         65536 - 100},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto configure = [&](CSegmentTone& tone) {
            tone.carrier.setValue(test.from);
            tone.overtones.setValue(test.overtones);
            tone.brainwaves.enabled = test.binaural;
        };
        auto reference = makeSegment<CSegmentTone>(TypeTrack::Tone);
        auto spanned = makeSegment<CSegmentTone>(TypeTrack::Tone);
        configure(*reference);
        configure(*spanned);
        SoundRun<CSoundTone> one(kSoundSpanRate);
        SoundRun<CSoundTone> two(kSoundSpanRate);
        // Steady session curves leave the edit as the only cause of changing periods.
        prepareCurves(one, false);
        prepareCurves(two, false);
        ASSERT_TRUE(one.start(*reference, kSegmentFrames, 0));
        ASSERT_TRUE(two.start(*spanned, kSegmentFrames, 0));
        // The first part ends at the edit, as inSpans cuts its last span to the count it is given.
        std::vector<float> expected = frameByFrame(one, test.editAt);
        std::vector<float> actual = inSpans(two, test.editAt);
        // The segments are edited in place and start is not called again, so the sounds have to
        // notice the new value while playing.
        reference->carrier.setValue(test.to);
        spanned->carrier.setValue(test.to);
        // The span list begins again with 1 and 2 frames, so the first spans after the edit are
        // short, while playback itself goes on without a break.
        const std::vector<float> expectedAfter = frameByFrame(one, kSegmentFrames - test.editAt);
        const std::vector<float> actualAfter = inSpans(two, kSegmentFrames - test.editAt);
        // The parts are joined before comparing, so a reported frame counts from the segment's
        // start and can be set against editAt.
        expected.insert(expected.end(), expectedAfter.begin(), expectedAfter.end());
        actual.insert(actual.end(), actualAfter.begin(), actualAfter.end());
        expectSameFrames(actual, expected);
    }
}
