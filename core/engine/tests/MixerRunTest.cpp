/*
 * Checks that a mixer run marks its tracks as in use from a successful start until it is stopped,
 * and that structural edits in between hit a debug assert. One table of named edits serves two
 * tests: against a single live run, where each edit must die with the assert's text, and against
 * runs already stopped, where each must go through. A last test follows the mark through an
 * export, a playback, a start that fails and the destruction of the mixer.
 */
#include "core/engine/AudioMixer.h"

#include "MixerTestSession.h"
#include "core/model/Archive.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentMusic.h"
#include "core/model/SegmentTone.h"
#include "platform/audio/AudioDevices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace audio = platform::audio;

namespace {

// A document with two tone segments, a music segment and an external-audio segment, and an
// export run over it.
struct CRunningDoc {
    std::unique_ptr<COrvenDoc> doc;
    // Declared after the document, so it is destroyed first: a run still going is stopped while
    // the tracks it points to exist.
    CAudioMixer mixer;

    // The default tracks must exist before the first segment is placed, because place looks its
    // track up by kind. The two tones share one track and meet at 0.5, which is second 5 of the
    // ten.
    CRunningDoc() {
        doc = std::make_unique<COrvenDoc>();
        doc->length = 10;
        doc->tracks.createDefaultTracks();
        place(TypeTrack::Tone, 0.0, 0.5);
        place(TypeTrack::Tone, 0.5, 1.0);
        place(TypeTrack::Music, 0.0, 1.0);
        place(TypeTrack::ExternalAudio, 0.0, 1.0);
    }

    // Start and end are fractions of the session. The kind doubles as the track index, which holds
    // for the default tracks but no longer once an edit has moved or removed one.
    void place(int kind, double start, double end) {
        auto segment = CSegments::createSegment(kind);
        segment->start = start;
        segment->end = end;
        doc->tracks.getTrack(kind).segments.insertSegment(std::move(segment));
    }
    // The run gets pointers into the document, not copies, so the document has to outlive the run.
    CMixerStartParams params() {
        CMixerStartParams params;
        params.tracks = &doc->tracks;
        params.sessionLength = static_cast<unsigned>(doc->length);
        params.brainwaveCurve = &doc->brainwaveCurve;
        params.bilateralCurve = &doc->bilateralCurve;
        params.masterCurve = &doc->masterCurve;
        return params;
    }
    bool start() { return mixer.startExport(params()); }
    CSegments& toneSegments() { return doc->tracks.getTrack(TypeTrack::Tone).segments; }
    // Needs a track at that index with at least one segment in it. The constructor sees to that
    // for tone, music and external audio.
    CSegment& first(int kind) { return *doc->tracks.getTrack(kind).segments.getSegment(0); }
    CSegmentMusic& music() { return static_cast<CSegmentMusic&>(first(TypeTrack::Music)); }
};

struct CStructuralEdit {
    const char* name;
    std::function<void(CRunningDoc&)> edit;
};

std::vector<CStructuralEdit> structuralEdits() {
    // Each call gives a fresh archive of 64 zero bytes to load from, so no edit starts where
    // another stopped reading. The edits capture this lambda by value, since they run after this
    // function has returned.
    auto loading = [] { return CArchive(std::vector<std::uint8_t>(64, 0)); };
    return {
        {"add track", [](CRunningDoc& r) { r.doc->tracks.addTrack(-1, TypeTrack::Noise); }},
        {"insert track",
         [](CRunningDoc& r) { r.doc->tracks.insertTrack(0, TypeTrack::Noise, false); }},
        {"duplicate track", [](CRunningDoc& r) { r.doc->tracks.duplicateTrack(TypeTrack::Tone); }},
        {"move track", [](CRunningDoc& r) { r.doc->tracks.moveTrack(TypeTrack::Tone, 0); }},
        {"remove track", [](CRunningDoc& r) { r.doc->tracks.removeTrack(TypeTrack::Tone); }},
        {"remove empty tracks", [](CRunningDoc& r) { r.doc->tracks.removeEmptyTracks(); }},
        {"remove all tracks", [](CRunningDoc& r) { r.doc->tracks.removeAll(); }},
        {"default tracks", [](CRunningDoc& r) { r.doc->tracks.createDefaultTracks(); }},
        {"fit to the session length", [](CRunningDoc& r) { r.doc->tracks.fitFileSegments(20); }},
        {"file information", [](CRunningDoc& r) { r.doc->tracks.updateAllFileInfo(10, 44100); }},
        {"load tracks",
         [=](CRunningDoc& r) {
             CArchive in = loading();
             r.doc->tracks.Serialize(in);
         }},
        {"add segment", [](CRunningDoc& r) { r.place(TypeTrack::Tone, 0.2, 0.3); }},
        {"delete segment", [](CRunningDoc& r) { r.toneSegments().deleteSegment(0); }},
        {"remove all segments", [](CRunningDoc& r) { r.toneSegments().removeAll(); }},
        {"fit a segment to its file",
         [](CRunningDoc& r) { r.toneSegments().fitToFileLength(0, 10); }},
        {"copy segments",
         [](CRunningDoc& r) {
             CSegments other;
             r.toneSegments().copyFrom(other);
         }},
        {"load segments",
         [=](CRunningDoc& r) {
             CArchive in = loading();
             r.toneSegments().Serialize(in, TypeTrack::Tone);
         }},
        {"file information of a segment",
         [](CRunningDoc& r) { r.first(TypeTrack::ExternalAudio).updateFileInfo(10, 44100); }},
        {"compose the music again", [](CRunningDoc& r) { r.music().generateMusic(); }},
        {"music to its defaults", [](CRunningDoc& r) { r.music().resetDefaults(); }},
        {"new document", [](CRunningDoc& r) { r.doc->OnNewDocument(); }},
        {"open document", [](CRunningDoc& r) { r.doc->OnOpenDocument("/nonexistent.orv"); }},
        {"load document",
         [=](CRunningDoc& r) {
             CArchive in = loading();
             // Loading zeros may throw, and that is accepted here: the tests ask only whether the
             // edit is let in. An assert aborts instead of throwing, so this handler cannot hide
             // one.
             try {
                 r.doc->Serialize(in);
             } catch (const std::exception&) {
             }
         }},
    };
}

} // namespace

TEST(MixerRunDeathTest, StructuralEditsWhileARunUsesTheTracksAssert) {
#ifdef NDEBUG
    // The skip also leaves the test at once. Without asserts the death macro below would run the
    // edits in this very process, on tracks a run is using.
    GTEST_SKIP() << "the checks are debug-build asserts";
#endif
    // Each edit runs in a forked child of its own, so one run serves them all; the child
    // needs only the run's mark on the tracks, not the mixer thread, which it lacks.
    GTEST_FLAG_SET(death_test_style, "fast");
    CRunningDoc running;
    ASSERT_TRUE(running.start());
    for (const CStructuralEdit& c : structuralEdits()) {
        SCOPED_TRACE(c.name);
        // The edit happens in the child's copy of memory, so the parent's tracks stay whole:
        // removing all tracks in one pass does not spoil the next. The text must match too, so a
        // crash for some other reason does not pass.
        EXPECT_DEBUG_DEATH(c.edit(running), "while a mixer run uses");
    }
}

TEST(MixerRunTest, StructuralEditsGoThroughOnceTheRunStopped) {
    for (const CStructuralEdit& c : structuralEdits()) {
        SCOPED_TRACE(c.name);
        // Here the edits really take place in this process, so each one gets its own document and
        // run; after all tracks are removed, for example, the later edits would find no tone
        // track.
        CRunningDoc running;
        ASSERT_TRUE(running.start());
        running.mixer.stopExport();
        EXPECT_FALSE(running.doc->tracks.isUsedByRun());
        c.edit(running);
    }
}

// A run uses its tracks from its start until its stop, also after it played to the end.
TEST(MixerRunTest, TracksAreInUseFromTheStartToTheStopOfEveryRun) {
    // The pacing is a setting shared by the whole process, so it is put back at the end for the
    // tests that follow.
    audio::setNullPacing(audio::NullPacing::Unpaced);
    ASSERT_TRUE(audio::initOutput(0, 44100));
    CMixerTestSession session;
    const int track = session.addTrack(TypeTrack::Tone);
    session.addTone(track, 0.0, 1.0, 441.0);
    EXPECT_FALSE(session.tracks.isUsedByRun());
    {
        CAudioMixer mixer;
        ASSERT_TRUE(mixer.startExport(session.params()));
        EXPECT_TRUE(session.tracks.isUsedByRun());
        std::vector<float> block(2 * kMixerBlockFrames);
        // Pulling until nothing comes back plays the run to its end, which is not the same as
        // stopping it: the checks below want it no longer running but still holding the tracks.
        while (mixer.pullBlock(block.data(), kMixerBlockFrames) > 0) {
        }
        EXPECT_FALSE(mixer.isRunning());
        EXPECT_TRUE(session.tracks.isUsedByRun());
        // Another start stops the run before.
        ASSERT_TRUE(mixer.startPlayback(session.params()));
        EXPECT_TRUE(session.tracks.isUsedByRun());
        // Playback goes on without this thread pulling blocks, so the test can only poll for its
        // end.
        while (mixer.isRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(session.tracks.isUsedByRun());
        mixer.stopPlayback();
        EXPECT_FALSE(session.tracks.isUsedByRun());
        // A start that fails holds nothing.
        audio::freeOutput();
        // With the output freed there is nothing to play on, so the start must fail and leave no
        // mark behind.
        EXPECT_FALSE(mixer.startPlayback(session.params()));
        EXPECT_FALSE(session.tracks.isUsedByRun());
        // Left running on purpose: the closing brace destroys the mixer, and only its destructor
        // can release the tracks. The session lives outside the block, so the mark can still be
        // read afterwards.
        ASSERT_TRUE(mixer.startExport(session.params()));
    }
    // The destroyed mixer stopped its run.
    EXPECT_FALSE(session.tracks.isUsedByRun());
    audio::setNullPacing(audio::NullPacing::RealTime);
}
