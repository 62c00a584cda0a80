/*
 * Exercises the session file format by driving COrvenDoc through new, open and save and then
 * looking at the document, the collected messages and the bytes on disk. Input comes from three
 * places: byte streams built by hand for a chosen version, sessions filled in code and saved, and
 * saved files that are then cut short. CTestDoc stands in for the user interface, so a test can
 * check that a refused open or save reports exactly one message. Tests that write files take a
 * fresh folder by name. Fixture files hold six tracks and a new session seven, which is how the
 * tests tell loaded content from the empty session.
 */
#include "core/model/OrvenDoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "NonFiles.h"
#include "TestSupport.h"
#include "core/model/Archive.h"
#include "core/model/AtomicFile.h"
#include "core/model/SegmentBreathwork.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentNatureBG.h"
#include "core/model/SegmentNoise.h"
#include "core/model/SegmentSuggestions.h"
#include "core/model/SegmentTone.h"

using namespace testing_support;

namespace {

struct CShownMessage {
    std::string caption;
    std::string text;
    std::string details;
};

// A document whose messages are collected instead of shown.
struct CTestDoc {
    // The order matters. The user interface must be set before OnNewDocument for its reset to be
    // counted, and startupDone must be true by then, because a new document made earlier keeps a
    // length of 0. Both callbacks hold this, so the object has to stay where it was constructed.
    CTestDoc() {
        useOwnSettings();
        doc = std::make_unique<COrvenDoc>();
        CDocumentUi ui;
        ui.showMessage = [this](const std::string& caption, const std::string& text,
                                const std::string& details) {
            messages.push_back({caption, text, details});
        };
        ui.resetViews = [this] { ++resets; };
        doc->setUserInterface(ui);
        doc->startupDone = true;
        doc->OnNewDocument();
    }
    std::unique_ptr<COrvenDoc> doc;
    std::vector<CShownMessage> messages;
    int resets = 0;
};

// A failed write is recorded but does not stop the caller, which still gets the path back. The
// ASSERT macros cannot be used here because they return from the function without a value.
std::string writeBytes(const std::filesystem::path& folder, const std::string& name,
                       const std::vector<std::uint8_t>& bytes) {
    std::string path = (folder / name).string();
    std::string error;
    EXPECT_TRUE(writeFileAtomically(path, bytes, error)) << error;
    return path;
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(readFileBytes(path, bytes, error)) << error;
    return bytes;
}

// The argument is the position of the track, not its kind, and the track must already hold a
// segment. The cast to a reference throws std::bad_cast if the segment is of another kind, so a
// wrong index ends the test instead of reading a foreign object.
template <typename T> T& segmentOf(COrvenDoc& doc, int track) {
    return dynamic_cast<T&>(*doc.tracks.getTrack(track).segments.getSegment(0));
}

// What the hand-written fixture holds, as each version stores it.
void expectFixtureContent(COrvenDoc& doc, int v) {
    SCOPED_TRACE(v);
    // The document reports the current format after loading, whatever version the file had. The
    // version of the file is known here only through v.
    EXPECT_EQ(doc.version, 7009);
    EXPECT_EQ(doc.length, 900);
    // This one is an ASSERT because the code below indexes six tracks and would go past the end of
    // a shorter list.
    ASSERT_EQ(doc.tracks.getCount(), 6);
    EXPECT_EQ(doc.notes, "notes");
    EXPECT_EQ(doc.videoPath, v >= 6040 ? "video.mp4" : "");
    EXPECT_DOUBLE_EQ(doc.brainwaveCurve.evaluate(0.5), 0.2);
    EXPECT_DOUBLE_EQ(doc.bilateralCurve.evaluate(0.5), 0.9);
    EXPECT_TRUE(doc.masterCurve.isSmooth());
    // Position and kind differ in the fixture because it has no Music track. The tone segment, for
    // example, is at index 2 although its kind is 3.
    for (int i = 0; i < 6; ++i) {
        const CTrack& track = doc.tracks.getTrack(i);
        EXPECT_EQ(track.type, kFixtureKinds[i]);
        EXPECT_EQ(track.name, "T" + std::to_string(kFixtureKinds[i]));
        EXPECT_EQ(track.mute, kFixtureKinds[i] == 3);
        // Files before 6000 give no colour of their own, so the loader must fill in the default
        // for the track type. The same border decides the segment's name, second text, fade curves
        // and colour below.
        EXPECT_EQ(track.color, v < 6000 ? getTrackTypeColor(track.type) : CColor(1, 2, 3));
        ASSERT_EQ(track.segments.getCount(), 1);
        const CSegment& s = *track.segments.getSegment(0);
        EXPECT_EQ(s.getType(), track.type);
        EXPECT_EQ(s.start, 0.1);
        EXPECT_EQ(s.end, 0.2);
        EXPECT_EQ(s.name, v < 6000 ? "" : "Seg");
        EXPECT_EQ(s.secondText, v < 6000 ? "" : "second");
        EXPECT_EQ(s.fadeInCurve, v < 6000 ? 0 : 2);
        EXPECT_EQ(s.fadeOutCurve, v < 6000 ? 0 : 4);
        // Before 510 the fade times fall back to 3.0 seconds, the same value an untouched new
        // segment is saved with.
        EXPECT_EQ(s.fadeInSeconds, v < 510 ? 3.0 : 1.5);
        EXPECT_EQ(s.fadeOutSeconds, v < 510 ? 3.0 : 2.5);
        EXPECT_EQ(s.color, v < 6000 ? getOldSegmentColor(s.getType()) : CColor(10, 20, 30));
        EXPECT_EQ(s.volume.getValue(), 70);
        EXPECT_EQ(s.effects.reverb.getValue(), 20);
        // The border lies just above 6035: a 6035 file loads both filters as 0, while a 6039 file
        // gives 30 and 40.
        EXPECT_EQ(s.effects.lowFilter.getValue(), v > 6035 ? 30 : 0);
        EXPECT_EQ(s.effects.highFilter.getValue(), v > 6035 ? 40 : 0);
        EXPECT_TRUE(s.brainwaves.enabled.load());
        EXPECT_EQ(s.brainwaves.kind.load(), 2);
        EXPECT_EQ(s.brainwaves.frequency.getValue(), 7.5);
        EXPECT_TRUE(s.bilateral.cubic.load());
        EXPECT_EQ(s.bilateral.strength.getValue(), 80);
        EXPECT_EQ(s.bilateral.rate.getValue(), 90);
    }
    auto& voice = segmentOf<CSegmentSuggestions>(doc, 0);
    EXPECT_EQ(voice.files, (std::vector<CFileListEntry>{{"voice.wav", false}}));
    EXPECT_EQ(voice.order, 1);
    EXPECT_EQ(voice.gap.getValue(), 5);
    EXPECT_EQ(voice.script, "hello");
    auto& nature = segmentOf<CSegmentNatureBG>(doc, 1);
    EXPECT_EQ(nature.files, (std::vector<CFileListEntry>{{"rain.ogg", true}}));
    EXPECT_FALSE(nature.shuffle);
    EXPECT_EQ(nature.change.getValue(), 3);
    EXPECT_EQ(nature.transition.getValue(), v >= 7000 ? 9 : 5);
    auto& tone = segmentOf<CSegmentTone>(doc, 2);
    // The flag comes through as 1 only from 510 to 5999. Version 509 gives 0, and so do the
    // versions from 6027 on. The noise segment's tuneFilter follows the same range.
    EXPECT_EQ(tone.tuneCarrier, v >= 510 && v < 6000 ? 1 : 0);
    EXPECT_EQ(tone.carrier.getValue(), 300);
    EXPECT_EQ(tone.overtones.getValue(), 4);
    EXPECT_TRUE(tone.brainwaves.toneBinaural);
    auto& noise = segmentOf<CSegmentNoise>(doc, 3);
    EXPECT_EQ(noise.colour, 2);
    EXPECT_EQ(noise.frequency.getValue(), 1500);
    EXPECT_EQ(noise.sharpness.getValue(), 60);
    EXPECT_EQ(noise.tuneFilter, v >= 510 && v < 6000 ? 1 : 0);
    auto& breath = segmentOf<CSegmentBreathwork>(doc, 4);
    EXPECT_EQ(breath.pattern, 3);
    EXPECT_EQ(breath.cycle.getValue(), 20);
    EXPECT_EQ(breath.voice.getValue(), 90);
    EXPECT_EQ(breath.heartbeatRate.getValue(), 65);
    auto& ext = segmentOf<CSegmentMusicExt>(doc, 5);
    EXPECT_EQ(ext.path, "ext.mp3");
    // The play mode and trim end of the file count from 7003 on. A 7002 file must load as mode 1
    // with no trim end, even though its script, present since 6040, is already read.
    EXPECT_EQ(ext.playMode, v >= 7003 ? 2 : 1);
    EXPECT_EQ(ext.trimEnd, v >= 7003 ? 9.0 : 0.0);
    EXPECT_EQ(ext.script, v >= 6040 ? "ext script" : "");
}

} // namespace

TEST(SessionFile, VersionGatesAndMagic) {
    const char* tooOld = "The version of the session file is too old.";
    const char* tooNew = "ORVEN software is older than the ORVEN session file.";
    struct Case {
        int version;
        std::uint32_t magic;
        const char* refusal; // null when the file loads
    };
    // The versions sit on both sides of the borders: 499 and 500, 5999 and 6000, 6026 and 6027,
    // 7009 and 7010. Accepted versions are not one range, since 6000 is refused although 5999
    // loads. The last row has a valid version and a magic number that is off by one, so only the
    // magic can cause its refusal.
    const Case cases[] = {
        {499, kSessionFileMagic, tooOld},          {500, kSessionFileMagic, nullptr},
        {509, kSessionFileMagic, nullptr},         {510, kSessionFileMagic, nullptr},
        {5999, kSessionFileMagic, nullptr},        {6000, kSessionFileMagic, tooOld},
        {6020, kSessionFileMagic, tooOld},         {6026, kSessionFileMagic, tooOld},
        {6027, kSessionFileMagic, nullptr},        {6030, kSessionFileMagic, nullptr},
        {6035, kSessionFileMagic, nullptr},        {6039, kSessionFileMagic, nullptr},
        {6040, kSessionFileMagic, nullptr},        {7002, kSessionFileMagic, nullptr},
        {7009, kSessionFileMagic, nullptr},        {7010, kSessionFileMagic, tooNew},
        {7009, 0x0440C767, "Invalid ORVEN file."},
    };
    auto folder = freshFolder("gates");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CTestDoc t;
        std::string path = writeBytes(folder, std::to_string(c.version) + ".orv",
                                      buildSession(c.version, c.magic));
        // The constructor has already made a new session and counted its reset. Clearing the
        // counter leaves only the resets caused by the open.
        t.resets = 0;
        bool opened = t.doc->OnOpenDocument(path);
        EXPECT_EQ(opened, c.refusal == nullptr);
        // This holds for successful opens too: OnOpenDocument by itself does not change the title.
        EXPECT_EQ(t.doc->getTitle(), "Untitled");
        if (c.refusal) {
            ASSERT_EQ(t.messages.size(), 1u);
            EXPECT_EQ(t.messages[0].caption, "Session File");
            EXPECT_EQ(t.messages[0].text, c.refusal);
            // This compares pointers, not text. It works because the table stores the tooOld
            // variable itself; a row with the same sentence typed out again could miss the details
            // check.
            EXPECT_EQ(t.messages[0].details,
                      c.refusal == tooOld
                          ? "You can still use this session file with the old ORVEN software."
                          : "");
            EXPECT_EQ(t.doc->tracks.getCount(), 7); // still the new session
            EXPECT_EQ(t.resets, 1);                 // only the new session's reset
        } else {
            // The message is only evaluated when the check fails, and then the list has an
            // element, so the index is valid.
            EXPECT_TRUE(t.messages.empty()) << t.messages[0].text;
            // One reset comes from the new session that the open starts with and one from the
            // loaded content.
            EXPECT_EQ(t.resets, 2);
            EXPECT_FALSE(t.doc->isSessionModified());
            expectFixtureContent(*t.doc, c.version);
        }
    }
}

TEST(SessionFile, NewSessionDefaults) {
    CTestDoc t;
    COrvenDoc& doc = *t.doc;
    EXPECT_EQ(doc.length, 1200);
    // The version shows where a document came from: -1 when just constructed, 0 after
    // OnNewDocument, and 7009 once it has been loaded or saved.
    EXPECT_EQ(doc.version, 0);
    ASSERT_EQ(doc.tracks.getCount(), 7);
    // A new session has one empty track per kind, in kind order, so here index and kind are the
    // same. fillRichSession relies on this when it uses a kind as a track index.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(doc.tracks.getTrack(i).type, i);
        EXPECT_TRUE(doc.tracks.getTrack(i).segments.isEmpty());
    }
    EXPECT_TRUE(doc.isSessionEmpty());
    EXPECT_EQ(doc.masterCurve.evaluate(0.7), 0.5);
    EXPECT_EQ(doc.getTitle(), "Untitled");
    EXPECT_FALSE(doc.isSessionModified());
    EXPECT_EQ(doc.hoverPosition, -1.0);

    COrvenDoc first;
    EXPECT_EQ(first.version, -1);
    first.OnNewDocument();
    EXPECT_EQ(first.length, 0); // start-up has not finished
}

// Pins the layout byte by byte. A reader and writer changed in the same way would still pass the
// round-trip test, but a moved field, another width or a changed default fails here.
TEST(SessionFile, GoldenBytesOfASmallSession) {
    CTestDoc t;
    COrvenDoc& doc = *t.doc;
    doc.length = 600;
    doc.tracks.removeAll();
    doc.tracks.addTrack(-1, TypeTrack::Tone);
    CTrack& track = doc.tracks.getTrack(0);
    track.name = "Tones";
    track.color = CColor(200, 100, 50);
    track.solo = true;
    auto segment = CSegments::createSegment(TypeTrack::Tone);
    segment->start = 0.25;
    segment->end = 0.5;
    segment->name = "A";
    segment->color = CColor(1, 2, 3);
    track.segments.insertSegment(std::move(segment));
    doc.notes = "n";
    doc.videoPath = "v";
    auto folder = freshFolder("golden");
    // The name has no extension on purpose: saving appends it, which is why the bytes are read
    // back from path + ".orv".
    std::string path = (folder / "small").string();
    ASSERT_TRUE(doc.OnSaveDocument(path));

    CBytes e;
    // The header is the magic number, the format version and the session length in seconds.
    e.i32(0x0440C766).i32(7009).i32(600);
    // One track of kind 3, its name, three colour bytes, then the mute and solo flags. Only solo
    // was set, so the pair is 0 and 1.
    e.i32(1).i32(3).text("Tones").u8(200).u8(100).u8(50).u8(0).u8(1);
    e.i32(1).i32(3);
    // Start and end are fractions of the session length: 0.25 and 0.5 of 600 seconds put the
    // segment between 150 and 300 seconds.
    e.f64(0.25).f64(0.5).i32(1).f64(3.0).i32(1).f64(3.0).text("A").text("").u8(1).u8(2).u8(3);
    e.valueProperty(0, 100, 50).valueProperty(0, 100, 50);
    for (int i = 0; i < 6; ++i)
        e.valueProperty(0, 100, 0);
    e.u8(0).i32(0).u8(0).valueProperty(0, 100, 40).valueProperty(0.1, 100, 4);
    e.u8(0).u8(0).u8(0).u8(0).valueProperty(0, 100, 100).valueProperty(1, 1200, 60);
    e.valueProperty(20, 20000, 240).valueProperty(0, 10, 2);
    // An untouched curve is stored as two points, at 0 and 1, with the same height. The heights
    // are compared bit for bit, so the literals need their full precision; a rounded one would
    // fail.
    e.i32(0).i32(2).f64(0).f64(0.039039039039039033).f64(1).f64(0.039039039039039033);
    e.i32(0).i32(2).f64(0).f64(0.04920767306088407).f64(1).f64(0.04920767306088407);
    e.i32(0).i32(2).f64(0).f64(0.5).f64(1).f64(0.5);
    e.text("n").text("v");
    EXPECT_EQ(readBytes(path + ".orv"), e.data);
    EXPECT_EQ(doc.version, 7009);
}

namespace {

// A session with every kind but Music, curves, random walks and every parameter block set.
void fillRichSession(COrvenDoc& doc) {
    doc.length = 3000;
    // The texts contain UTF-8 sequences beyond ASCII so that the round trip covers encoding as
    // well. A \x escape swallows all hex digits that follow it, so the next character must not be
    // one; here it is a space.
    doc.notes = "Notes \xE2\x80\x94 with a dash";
    doc.videoPath = "/videos/clip \xC3\xA9.mp4";
    doc.brainwaveCurve.insertPoint({0.3, 0.8});
    doc.masterCurve.insertPoint({0.5, 0.1});
    doc.masterCurve.setSmooth(true);
    int index = 0;
    for (int kind : kFixtureKinds) {
        // Needs a document fresh from OnNewDocument, where the track at index kind has that type.
        // The Music track stays empty.
        CTrack& track = doc.tracks.getTrack(kind);
        track.name = "Track " + std::to_string(kind);
        track.mute = kind == 4;
        auto s = CSegments::createSegment(kind);
        // The index counts segments and not kinds, so the six segments run from 0.0 to 0.05 up to
        // 0.5 to 0.55 and stay inside the session.
        s->start = 0.1 * index;
        s->end = s->start + 0.05;
        s->name = "Segment " + std::to_string(kind);
        s->secondText = "kept";
        s->fadeInCurve = 5;
        s->volume.setMode(TypePropertyMode::Graph);
        s->volume.graph().insertPoint({0.5, 0.9});
        s->stereo.setMode(TypePropertyMode::AutoGraph);
        s->stereo.autoGraph().lower = 20;
        s->stereo.autoGraph().upper = 80;
        s->stereo.autoGraph().rate = 6;
        s->effects.highFilter.setValue(33);
        s->brainwaves.enabled = true;
        s->brainwaves.kind = 4;
        s->brainwaves.frequency.setMode(TypePropertyMode::Graph);
        s->bilateral.enabled = true;
        s->bilateral.invert = true;
        s->bilateral.rate.setValue(12);
        ++index;
        // Sets what belongs to one kind only. A tone segment matches no branch and keeps its
        // defaults beyond the common settings above.
        if (auto* voice = dynamic_cast<CSegmentSuggestions*>(s.get())) {
            voice->files = {{"a.wav", true}, {"b \xE2\x82\xAC.wav", false}};
            voice->order = 1;
            voice->script = "Relax.";
        } else if (auto* nature = dynamic_cast<CSegmentNatureBG*>(s.get())) {
            nature->files = {{"Nature/rain.ogg", true}};
            nature->transition.setValue(17);
        } else if (auto* noise = dynamic_cast<CSegmentNoise*>(s.get())) {
            noise->colour = 0;
            noise->filter.setMode(TypePropertyMode::Graph);
        } else if (auto* breath = dynamic_cast<CSegmentBreathwork*>(s.get())) {
            breath->pattern = 9;
        } else if (auto* ext = dynamic_cast<CSegmentMusicExt*>(s.get())) {
            ext->path = "/music/song.flac";
            // Mode 1 is a loop, which keeps its end on load. In mode 0 a readable file would set
            // the end anew, and the second save could differ from the first.
            ext->playMode = 1;
            ext->trimStart = 2;
            ext->trimEnd = 20;
            ext->script = "Ext script";
        }
        track.segments.insertSegment(std::move(s));
    }
}

} // namespace

// Comparing two saves covers the stored fields without listing them: a value read wrongly comes
// out different the second time. A value lost before the first save would match in both files, so
// the video path and the script are also checked directly.
TEST(SessionFile, SaveLoadSaveGivesIdenticalBytes) {
    auto folder = freshFolder("roundtrip");
    CTestDoc t;
    fillRichSession(*t.doc);
    std::string first = (folder / "first.orv").string();
    ASSERT_TRUE(t.doc->OnSaveDocument(first));

    CTestDoc back;
    ASSERT_TRUE(back.doc->OnOpenDocument(first));
    EXPECT_EQ(back.doc->videoPath, "/videos/clip \xC3\xA9.mp4");
    // The saved session has all seven tracks, so the external audio track is at index 6, not at 5
    // as in the fixture.
    EXPECT_EQ(segmentOf<CSegmentMusicExt>(*back.doc, 6).script, "Ext script");
    std::string second = (folder / "second.orv").string();
    ASSERT_TRUE(back.doc->OnSaveDocument(second));
    EXPECT_EQ(readBytes(first), readBytes(second));
    EXPECT_TRUE(back.messages.empty());
}

TEST(SessionFile, TruncatedFilesFailCleanly) {
    auto folder = freshFolder("truncated");
    CTestDoc source;
    fillRichSession(*source.doc);
    std::string full = (folder / "full.orv").string();
    ASSERT_TRUE(source.doc->OnSaveDocument(full));
    std::vector<std::uint8_t> bytes = readBytes(full);
    std::string cut = (folder / "cut.orv").string();
    CTestDoc t;
    // Tries each length from 0 up to one byte short of the whole file, so cuts on a field border
    // are included, where the data so far looks complete. One document is used throughout, so a
    // failed open must also leave it fit for the next one. The ASSERTs stop at the first bad
    // length and print it.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        std::string error;
        ASSERT_TRUE(writeFileAtomically(
            cut, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + size), error));
        t.messages.clear();
        ASSERT_FALSE(t.doc->OnOpenDocument(cut)) << size;
        ASSERT_EQ(t.messages.size(), 1u) << size;
        ASSERT_EQ(t.messages[0].caption, "Session File");
        ASSERT_FALSE(t.messages[0].text.empty());
        ASSERT_EQ(t.doc->getTitle(), "Untitled");
        ASSERT_FALSE(t.doc->isSessionModified());
    }
}

TEST(SessionFile, WhatIsNoRegularFileOfASessionsSizeIsRefusedAtOnce) {
    const auto folder = freshFolder("non-files");
    CNonFiles things(folder / "things", kMaxSessionFileBytes);
    CTestDoc t;
    things.forEach(folder / "x.orv", [&](const std::string& kind) {
        SCOPED_TRACE(kind);
        t.messages.clear();
        // The note is there to be lost: finding it empty afterwards shows that even a refused open
        // starts a new session.
        t.doc->notes = "kept until the open";
        // Starts as true so that the check below fails if the open never delivers a result.
        bool opened = true;
        ASSERT_TRUE(things.endsInTime(
            [&] { opened = t.doc->OnOpenDocument((folder / "x.orv").string()); }));
        EXPECT_FALSE(opened);
        ASSERT_EQ(t.messages.size(), 1u);
        EXPECT_EQ(t.messages[0].caption, "Session File");
        EXPECT_EQ(t.messages[0].text, "Invalid ORVEN file.");
        EXPECT_EQ(t.doc->getTitle(), "Untitled");
        EXPECT_FALSE(t.doc->isSessionModified());
        EXPECT_EQ(t.doc->notes, "");
        EXPECT_EQ(t.doc->tracks.getCount(), 7);
    });
    // A session at the bound itself is still read as far as its bytes go.
    std::string error;
    const std::string atBound = (folder / "bound.orv").string();
    // These are the bytes of the magic number 0x0440C766, lowest byte first.
    ASSERT_TRUE(writeFileAtomically(atBound, {0x66, 0xC7, 0x40, 0x04}, error)) << error;
    // Growing a file fills it with zeros, so the version that follows the magic reads as 0. The
    // open still fails, but with another message than the one for an invalid file, which shows
    // that the size limit includes the bound itself.
    std::filesystem::resize_file(atBound, kMaxSessionFileBytes);
    t.messages.clear();
    EXPECT_FALSE(t.doc->OnOpenDocument(atBound));
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_NE(t.messages[0].text, "Invalid ORVEN file.");
}

TEST(SessionFile, DamagedValuesAreRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        CFixtureValues values;
    };
    std::vector<Case> cases;
    // Each case changes one thing in a fresh set of default values. VersionGatesAndMagic loads the
    // unchanged fixture, so a refusal here is due to that change.
    auto add = [&](const char* what, auto change) {
        CFixtureValues v;
        change(v);
        cases.push_back({what, v});
    };
    add("length below 10", [](CFixtureValues& v) { v.length = 9; });
    // A day has 24 * 3600 = 86400 seconds, so this is one second too many.
    add("length above a day", [](CFixtureValues& v) { v.length = 86401; });
    // Valid types are 0 to 6, so adding 7 pushes even type 0 out of range.
    add("track type", [](CFixtureValues& v) { v.trackTypeOffset = 7; });
    add("kind other than the track's", [](CFixtureValues& v) { v.segmentCodeOffset = 1; });
    add("negative kind", [](CFixtureValues& v) { v.segmentCodeOffset = -100; });
    add("fade curve", [](CFixtureValues& v) { v.fadeInCurve = 8; });
    // Several of these values lie one above a value that loads in another test: order 1, pattern
    // 9, play mode 2 and brainwave kind 4.
    add("order", [](CFixtureValues& v) { v.order = 2; });
    add("noise colour", [](CFixtureValues& v) { v.noiseColour = -1; });
    add("breathing pattern", [](CFixtureValues& v) { v.pattern = 10; });
    add("play mode", [](CFixtureValues& v) { v.playMode = 3; });
    add("brainwave kind", [](CFixtureValues& v) { v.brainwaveKind = 5; });
    add("start not finite", [&](CFixtureValues& v) { v.start = inf; });
    add("one curve point", [](CFixtureValues& v) { v.masterPointCount = 1; });
    // The count claims 2147483647 points that the file does not hold. The loader has to end with a
    // message and must not take the number at its word.
    add("huge point count", [](CFixtureValues& v) { v.masterPointCount = 0x7FFFFFFF; });
    auto folder = freshFolder("damaged");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestDoc t;
        std::string path =
            writeBytes(folder, "damaged.orv", buildSession(7009, kSessionFileMagic, c.values));
        EXPECT_FALSE(t.doc->OnOpenDocument(path));
        ASSERT_EQ(t.messages.size(), 1u);
        EXPECT_EQ(t.doc->getTitle(), "Untitled");
    }
    // Counts and text lengths beyond the end of the file.
    for (std::vector<std::uint8_t> bytes :
         {CBytes().i32(0x0440C766).i32(7009).i32(600).i32(0x7FFFFFFF).data, CBytes()
                                                                                .i32(0x0440C766)
                                                                                .i32(7009)
                                                                                .i32(600)
                                                                                .i32(1)
                                                                                .i32(0)
                                                                                .u8(0xFF)
                                                                                .u8(0xFE)
                                                                                .u8(0xFF)
                                                                                .u8(0xFF)
                                                                                .u8(0xFF)
                                                                                .u8(0xFF)
                                                                                .i32(-2)
                                                                                .data}) {
        // The first input promises 2147483647 tracks and then ends. The second ends in a text
        // length of -2, which is 4294967294 when read as unsigned, with no characters behind it.
        CTestDoc t;
        EXPECT_FALSE(t.doc->OnOpenDocument(writeBytes(folder, "counts.orv", bytes)));
        EXPECT_EQ(t.messages.size(), 1u);
    }
}

// Damage met in the middle of a file does not bring back the empty session: the six tracks of the
// file remain, with the segments read so far. Only the damaged segment is missing, and the
// document still counts as untitled.
TEST(SessionFile, SegmentsReadBeforeTheDamageStay) {
    CFixtureValues values;
    values.playMode = 9; // the last track's segment is damaged
    auto folder = freshFolder("partial");
    CTestDoc t;
    ASSERT_FALSE(t.doc->OnOpenDocument(
        writeBytes(folder, "partial.orv", buildSession(7009, kSessionFileMagic, values))));
    ASSERT_EQ(t.doc->tracks.getCount(), 6);
    EXPECT_EQ(t.doc->tracks.getTrack(4).segments.getCount(), 1);
    EXPECT_EQ(t.doc->tracks.getTrack(5).segments.getCount(), 0);
    EXPECT_EQ(t.doc->getTitle(), "Untitled");
}

TEST(SessionFile, SavingAddsTheExtensionAndKeepsTheOldFileOnFailure) {
    struct Case {
        const char* given;
        const char* written;
    };
    // The extension is recognised in any case but only at the end of the name, so "upper.ORV"
    // stays as it is while "inside.orv.bak" gets a second one.
    const Case cases[] = {
        {"plain", "plain.orv"},
        {"upper.ORV", "upper.ORV"},
        {"inside.orv.bak", "inside.orv.bak.orv"},
    };
    auto folder = freshFolder("extension");
    for (const Case& c : cases) {
        CTestDoc t;
        ASSERT_TRUE(t.doc->OnSaveDocument((folder / c.given).string()));
        EXPECT_TRUE(std::filesystem::exists(folder / c.written)) << c.given;
    }
    CTestDoc t;
    t.doc->setPathName("/x/session");
    t.doc->ensureSessionExtension();
    EXPECT_EQ(t.doc->getPathName(), "/x/session.orv");

    t.doc->setSessionModified();
    // A folder with the target's name makes the save fail, since a file cannot replace it. The
    // document must then stay marked as modified, so that the unsaved changes are not forgotten.
    std::filesystem::create_directories(folder / "busy.orv");
    EXPECT_FALSE(t.doc->OnSaveDocument((folder / "busy.orv").string()));
    EXPECT_TRUE(t.doc->isSessionModified());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "busy.orv"));
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].caption, "Session File");
}

TEST(SessionFile, FileSegmentsFollowTheirFilesOnLoad) {
    auto folder = freshFolder("files");
    CFakeSounds sounds(folder);
    std::string a = sounds.add("a.wav", 10.2);
    std::string b = sounds.add("b.wav", 5.5);
    std::string broken = sounds.addBroken("broken.wav");
    std::string song = sounds.add("song.wav", 240);

    CTestDoc t;
    COrvenDoc& doc = *t.doc;
    // With 1000 seconds, a duration divided by 1000 is the fraction of the session it covers,
    // which keeps the expected ends easy to follow.
    doc.length = 1000;
    auto voice = CSegments::createSegment(TypeTrack::Voice);
    auto* v = dynamic_cast<CSegmentSuggestions*>(voice.get());
    v->files = {{a, false}, {b, false}};
    v->gap.setValue(3.6);
    v->start = 0.1;
    v->end = 0.5;
    doc.tracks.getTrack(0).segments.insertSegment(std::move(voice));
    auto unreadable = CSegments::createSegment(TypeTrack::Voice);
    // One readable and one broken file in the same segment: the loader must not settle for the
    // total of the readable ones.
    dynamic_cast<CSegmentSuggestions&>(*unreadable).files = {{a, false}, {broken, false}};
    unreadable->start = 0.6;
    unreadable->end = 0.9;
    doc.tracks.getTrack(0).segments.insertSegment(std::move(unreadable));
    for (int playMode : {0, 1}) {
        auto ext = CSegments::createSegment(TypeTrack::ExternalAudio);
        auto& e = dynamic_cast<CSegmentMusicExt&>(*ext);
        e.path = song;
        e.playMode = playMode;
        // The gap between the two segments leaves room for the first to grow on load, from its
        // saved end of 0.1 to 0.24, without reaching the second.
        e.start = playMode == 0 ? 0.0 : 0.5;
        e.end = playMode == 0 ? 0.1 : 0.9;
        doc.tracks.getTrack(6).segments.insertSegment(std::move(ext));
    }
    std::string path = (folder / "files.orv").string();
    ASSERT_TRUE(doc.OnSaveDocument(path));

    CTestDoc back;
    ASSERT_TRUE(back.doc->OnOpenDocument(path));
    const CSegments& voices = back.doc->tracks.getTrack(0).segments;
    // The gap of 3.6 counts as 3 whole seconds: 10.2 + 3 + 5.5 = 18.7, and the expected value lies
    // a thousandth above that. The end moves from the saved 0.5 to 0.118701.
    EXPECT_NEAR(voices.getSegment(0)->fileDuration, 18.701, 1e-9);
    EXPECT_NEAR(voices.getSegment(0)->end, 0.1 + 18.701 / 1000, 1e-12);
    // A single unreadable file leaves the whole duration at 0, and the saved end stands. Counting
    // only the 10.2 seconds of the readable file would have moved it to 0.6102.
    EXPECT_EQ(voices.getSegment(1)->fileDuration, 0.0);
    EXPECT_EQ(voices.getSegment(1)->end, 0.9); // not shortened to the readable file
    const CSegments& ext = back.doc->tracks.getTrack(6).segments;
    EXPECT_NEAR(ext.getSegment(0)->end, 0.24, 1e-12); // play once: the trimmed file
    // The test never sets a trim end; loading fills in the full 240 seconds of the song.
    EXPECT_EQ(ext.getSegment(0)->trimEnd, 240);
    EXPECT_EQ(ext.getSegment(1)->end, 0.9); // a loop keeps its length
}

TEST(SessionFile, MissingProbeAndMissingFileHaveMessages) {
    // Starts at a value other than 0 so that the last check proves that a failed probe writes 0.
    double seconds = 1;
    std::string error;
    // With no reader installed, a missing file must still be reported as missing, so the file is
    // looked for before the reader. Only a file that exists leads to the message about the reader.
    installFileDurationProbe(nullptr);
    auto folder = freshFolder("probe");
    EXPECT_FALSE(probeFileDuration((folder / "none.wav").string(), seconds, error));
    EXPECT_NE(error.find("cannot be found"), std::string::npos);
    std::string present = (folder / "present.wav").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // probe looks for it.
    std::ofstream(present).put('x');
    EXPECT_FALSE(probeFileDuration(present, seconds, error));
    EXPECT_NE(error.find("no sound-file reader"), std::string::npos);
    EXPECT_EQ(seconds, 0.0);
}
