#include "core/model/Tracks.h"

#include <gtest/gtest.h>

#include "core/model/SegmentFactory.h"
#include "core/model/SegmentMusic.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentNoise.h"
#include "core/model/SegmentSuggestions.h"
#include "core/model/SegmentTone.h"

namespace {

CSegment& place(CSegments& list, int kind, double start, double end) {
    auto segment = CSegments::createSegment(kind);
    segment->start = start;
    segment->end = end;
    CSegment& placed = *segment;
    list.insertSegment(std::move(segment));
    return placed;
}

} // namespace

TEST(Segments, FactoryKnowsSevenKindsAndTakesReplacements) {
    for (int code = 0; code < 7; ++code) {
        auto segment = CSegments::createSegment(code);
        ASSERT_TRUE(segment) << code;
        EXPECT_EQ(segment->getType(), code);
        EXPECT_EQ(segment->type, code);
    }
    EXPECT_TRUE(dynamic_cast<CSegmentMusic*>(CSegments::createSegment(1).get()));
    EXPECT_FALSE(CSegments::createSegment(7));
    EXPECT_FALSE(CSegments::createSegment(-1));

    struct CStandIn : CSegment {
        int getType() const override { return TypeTrack::Music; }
    };
    registerSegmentKind(TypeTrack::Music, [] { return std::unique_ptr<CSegment>(new CStandIn); });
    auto standIn = CSegments::createSegment(TypeTrack::Music);
    EXPECT_TRUE(dynamic_cast<CStandIn*>(standIn.get()));
    registerSegmentKind(TypeTrack::Music, nullptr);
    EXPECT_FALSE(CSegments::createSegment(1));
    registerSegmentKind(TypeTrack::Music, [] {
        return std::unique_ptr<CSegment>(std::make_unique<CSegmentMusic>());
    });
    EXPECT_TRUE(dynamic_cast<CSegmentMusic*>(CSegments::createSegment(1).get()));
}

TEST(Segments, KindDefaults) {
    auto tone = CSegments::createSegment(TypeTrack::Tone);
    auto& t = dynamic_cast<CSegmentTone&>(*tone);
    EXPECT_EQ(t.carrier.getValue(), 240);
    EXPECT_EQ(t.overtones.getValue(), 2);
    EXPECT_EQ(t.volume.getValue(), 50);
    EXPECT_EQ(t.stereo.getValue(), 50);
    EXPECT_EQ(t.fadeInCurve, 1);
    EXPECT_EQ(t.fadeInSeconds, 3.0);
    EXPECT_TRUE(t.brainwaves.toneBinaural);
    EXPECT_EQ(t.brainwaves.strength.getValue(), 40);
    EXPECT_EQ(t.bilateral.strength.getValue(), 100);
    for (int code : {0, 5, 6}) {
        auto segment = CSegments::createSegment(code);
        EXPECT_EQ(segment->fadeInSeconds, 0.0) << code;
        EXPECT_EQ(segment->fadeOutSeconds, 0.0) << code;
        EXPECT_EQ(segment->fadeOutCurve, 1) << code;
    }
    auto noise = CSegments::createSegment(TypeTrack::Noise);
    EXPECT_EQ(dynamic_cast<CSegmentNoise&>(*noise).colour, 1);
    EXPECT_EQ(dynamic_cast<CSegmentNoise&>(*noise).frequency.getValue(), 1000);
}

TEST(Segments, CopyTakesEveryFieldButTheSecondText) {
    auto source = CSegments::createSegment(TypeTrack::ExternalAudio);
    auto& ext = dynamic_cast<CSegmentMusicExt&>(*source);
    ext.path = "/a.wav";
    ext.playMode = 2;
    ext.script = "words";
    ext.name = "name";
    ext.secondText = "source";
    ext.fadeOutCurve = 6;
    ext.trimStart = 1;
    ext.trimEnd = 2;
    ext.brainwaves.kind = 3;
    ext.bilateral.ownRate = true;
    ext.effects.chorus.setValue(77);
    auto target = CSegments::createSegment(TypeTrack::ExternalAudio);
    target->secondText = "target";
    target->copyFrom(ext);
    auto& copy = dynamic_cast<CSegmentMusicExt&>(*target);
    EXPECT_EQ(copy.path, "/a.wav");
    EXPECT_EQ(copy.playMode, 2);
    EXPECT_EQ(copy.script, "words");
    EXPECT_EQ(copy.name, "name");
    EXPECT_EQ(copy.secondText, "target");
    EXPECT_EQ(copy.fadeOutCurve, 6);
    EXPECT_EQ(copy.trimEnd, 2);
    EXPECT_EQ(copy.brainwaves.kind.load(), 3);
    EXPECT_TRUE(copy.bilateral.ownRate.load());
    EXPECT_EQ(copy.effects.chorus.getValue(), 77);

    auto noise = CSegments::createSegment(TypeTrack::Noise);
    dynamic_cast<CSegmentNoise&>(*noise).tuneFilter = 1;
    auto noiseCopy = CSegments::createSegment(TypeTrack::Noise);
    noiseCopy->copyFrom(*noise);
    EXPECT_EQ(dynamic_cast<CSegmentNoise&>(*noiseCopy).tuneFilter, 1);
}

TEST(Segments, FadeLengths) {
    struct Case {
        double duration, in, out, expectIn, expectOut;
    };
    const Case cases[] = {{4, 3, 3, 2, 2}, {4, 3, 1, 3, 1}, {0, 0, 0, 0, 0}, {2, 3, 1, 1.5, 0.5}};
    for (const Case& c : cases) {
        CSegment segment;
        segment.fadeInSeconds = c.in;
        segment.fadeOutSeconds = c.out;
        double in = -1, out = -1;
        segment.getFadeLengths(c.duration, in, out);
        EXPECT_DOUBLE_EQ(in, c.expectIn) << c.duration;
        EXPECT_DOUBLE_EQ(out, c.expectOut) << c.duration;
    }
}

TEST(Segments, AutomationLanes) {
    auto noise = CSegments::createSegment(TypeTrack::Noise);
    auto& n = dynamic_cast<CSegmentNoise&>(*noise);
    n.start = 0.2;
    n.end = 0.4;
    n.volume.setMode(TypePropertyMode::Graph);
    n.effects.reverb.setMode(TypePropertyMode::Graph);
    n.sharpness.setMode(TypePropertyMode::Graph);
    n.brainwaves.frequency.setMode(TypePropertyMode::Graph);
    std::vector<CGraphInfo> lanes;
    EXPECT_EQ(n.findAutomationLane(lanes, &n.effects.reverb), 2);
    ASSERT_EQ(lanes.size(), 4u);
    EXPECT_EQ(lanes[0].name, "Volume (%)");
    EXPECT_EQ(lanes[1].name, "Noise Sharpness (%)");
    EXPECT_EQ(lanes[2].name, "FX Reverb (%)");
    EXPECT_EQ(lanes[3].name, "BWE Frequency (Hz)");
    EXPECT_TRUE(lanes[3].twoDecimals);
    EXPECT_EQ(lanes[2].graph, &n.effects.reverb.graph());
    EXPECT_EQ(lanes[2].start, 0.2);
    EXPECT_EQ(lanes[2].end, 0.4);
    EXPECT_EQ(lanes[2].kind, 0);
    EXPECT_EQ(n.findAutomationLane(lanes, &n.stereo), 1); // where it would go
    CSmartProperty foreign;
    EXPECT_EQ(n.findAutomationLane(lanes, &foreign), -1);
    EXPECT_EQ(n.findAutomationLane(lanes, nullptr), -1);
    EXPECT_EQ(lanes.size(), 4u);

    auto tone = CSegments::createSegment(TypeTrack::Tone);
    auto& t = dynamic_cast<CSegmentTone&>(*tone);
    t.carrier.setMode(TypePropertyMode::Graph);
    t.bilateral.strength.setMode(TypePropertyMode::Graph);
    t.findAutomationLane(lanes, nullptr);
    ASSERT_EQ(lanes.size(), 2u);
    EXPECT_EQ(lanes[0].name, "Tone Carrier (Hz)");
    EXPECT_EQ(lanes[1].name, "Bilateral Stength (%)");
}

TEST(Segments, InsertOrderAndHitTest) {
    CSegments list;
    CSegment& a = place(list, 3, 0.2, 0.3);
    CSegment& b = place(list, 3, 0.2, 0.25); // same start: the newer comes first
    CSegment& c = place(list, 3, 0.5, 0.5005);
    EXPECT_EQ(list.getSegment(0), &b);
    EXPECT_EQ(list.getSegment(1), &a);
    EXPECT_EQ(list.getSegment(2), &c);
    EXPECT_EQ(list.hitTest(0.22, 0.01), 0);
    EXPECT_EQ(list.hitTest(0.28, 0.01), 1);
    EXPECT_EQ(list.hitTest(0.504, 0.01), 2); // narrow: its centre counts with the minimum width
    EXPECT_EQ(list.hitTest(0.51, 0.01), -1);
    EXPECT_EQ(list.hitTest(1.5, 0.01), -1);
    list.deleteSegment(0);
    EXPECT_EQ(list.getCount(), 2);
    CSegments empty;
    empty.deleteSegment(0);
}

TEST(Segments, MoveLimitsAndFitting) {
    // A 240 s file in a 1200 s session from 0.5.
    struct Case {
        double nextStart, nextEnd, nextFadeOut, expectEnd;
    };
    for (Case c : {Case{0.505, 0.6, 12, 0.59}, Case{0.75, 0.8, 0, 0.7}}) {
        CSegments list;
        CSegment& ext = place(list, TypeTrack::ExternalAudio, 0.5, 0.55);
        ext.fileDuration = 240;
        ext.trimStart = 0;
        ext.trimEnd = 240;
        CSegment& next = place(list, TypeTrack::ExternalAudio, c.nextStart, c.nextEnd);
        next.fadeOutSeconds = c.nextFadeOut;
        list.fitToFileLength(0, 1200);
        EXPECT_NEAR(ext.end, c.expectEnd, 1e-12) << c.nextStart;
    }
    CSegments list;
    CSegment& first = place(list, TypeTrack::Tone, 0.1, 0.3);
    first.fadeInSeconds = 60;
    place(list, TypeTrack::Tone, 0.4, 0.45);
    CSegment& third = place(list, TypeTrack::Tone, 0.6, 0.9);
    third.fadeOutSeconds = 120;
    double minStart = 0, maxEnd = 0;
    list.getMoveLimits(1, 600, minStart, maxEnd);
    EXPECT_NEAR(minStart, std::max(0.1 + 0.1, 0.3 - 0.05), 1e-12);
    EXPECT_NEAR(maxEnd, std::min(0.9 - 0.2, 0.6 + 0.05), 1e-12);
    list.getMoveLimits(-1, 600, minStart, maxEnd);
    EXPECT_EQ(minStart, 0);
    EXPECT_EQ(maxEnd, 1);

    CSegments last;
    CSegment& tail = place(last, TypeTrack::ExternalAudio, 0.9, 0.95);
    tail.fileDuration = 600;
    tail.trimEnd = 600;
    last.fitToFileLength(0, 1200);
    EXPECT_EQ(tail.end, 1.0);
}

TEST(Tracks, EditingOperations) {
    CTracks tracks;
    tracks.createDefaultTracks();
    ASSERT_EQ(tracks.getCount(), 7);
    EXPECT_EQ(tracks.getTrack(3).color, getTrackTypeColor(3));

    int last = tracks.getCount() - 1;
    EXPECT_EQ(tracks.insertTrack(last, TypeTrack::Noise, false), last);
    EXPECT_EQ(tracks.getTrack(last).type, TypeTrack::Noise);
    EXPECT_EQ(tracks.getTrack(last + 1).type, TypeTrack::ExternalAudio);
    EXPECT_EQ(tracks.getTrack(last).color, tracks.getTrack(last + 1).color);
    EXPECT_EQ(tracks.insertTrack(tracks.getCount() - 1, TypeTrack::Tone, true), 8);
    EXPECT_EQ(tracks.getTrack(8).type, TypeTrack::Tone);
    EXPECT_FALSE(tracks.isTypeUnique(8));
    EXPECT_TRUE(tracks.isTypeUnique(0));

    tracks.createDefaultTracks();
    CSegment& segment = place(tracks.getTrack(0).segments, TypeTrack::Voice, 0.1, 0.2);
    tracks.moveTrack(0, tracks.getCount());
    EXPECT_EQ(tracks.getTrack(6).type, TypeTrack::Voice);
    EXPECT_EQ(tracks.getTrack(6).segments.getSegment(0), &segment); // moved, not copied
    tracks.moveTrack(3, 1);
    EXPECT_EQ(tracks.getTrack(1).type, TypeTrack::Noise);
    EXPECT_EQ(tracks.getTrack(2).type, TypeTrack::Nature);
    tracks.moveTrack(2, 2);
    tracks.moveTrack(2, 99);
    EXPECT_EQ(tracks.getTrack(2).type, TypeTrack::Nature);

    tracks.getTrack(6).name = "Voices";
    tracks.getTrack(6).solo = true;
    int twin = tracks.duplicateTrack(6);
    EXPECT_EQ(twin, 7);
    EXPECT_EQ(tracks.getTrack(7).name, "Voices");
    ASSERT_EQ(tracks.getTrack(7).segments.getCount(), 1);
    EXPECT_NE(tracks.getTrack(7).segments.getSegment(0), &segment);
    EXPECT_EQ(tracks.getTrack(7).segments.getSegment(0)->start, 0.1);

    tracks.clearMuteSolo();
    tracks.removeEmptyTracks();
    EXPECT_EQ(tracks.getCount(), 2);
    tracks.removeTrack(0);
    EXPECT_EQ(tracks.getCount(), 1);
    tracks.removeAll();
    EXPECT_EQ(tracks.getCount(), 0);
}

TEST(Tracks, Audibility) {
    struct Case {
        bool mute, solo, otherSolo, audible;
    };
    const Case cases[] = {
        {false, false, false, true}, {true, false, false, false}, {false, false, true, false},
        {true, false, true, false},  {true, true, false, true},   {false, true, true, true},
    };
    for (const Case& c : cases) {
        CTracks tracks;
        tracks.createDefaultTracks();
        tracks.getTrack(0).mute = c.mute;
        tracks.getTrack(0).solo = c.solo;
        tracks.getTrack(1).solo = c.otherSolo;
        EXPECT_EQ(tracks.isTrackAudible(0), c.audible) << c.mute << c.solo << c.otherSolo;
    }
}

TEST(Tracks, KindNamesAndHues) {
    EXPECT_EQ(getTrackTypeName(6), "External Audio");
    EXPECT_EQ(getTrackTypeName(1), "Music");
    EXPECT_EQ(getTrackTypeName(7), "");
    EXPECT_FLOAT_EQ(getTrackTypeHue(5), 0.72f);
    CTracks tracks;
    tracks.createDefaultTracks();
    CTrackTypeInfo info;
    tracks.getTrackTypeInfo(2, info);
    EXPECT_EQ(info.typeName, "Nature");
    EXPECT_FLOAT_EQ(info.hue, 0.30f);
}

TEST(Tracks, FindSegmentNeedsTheAddressAndTheSerialNumber) {
    CTracks tracks;
    tracks.createDefaultTracks();
    CSegment& held = place(tracks.getTrack(1).segments, TypeTrack::Music, 0.1, 0.2);
    const auto other = CSegments::createSegment(TypeTrack::Music);
    EXPECT_NE(other->serialNumber(), held.serialNumber());
    struct Case {
        const CSegment* address;
        std::uint64_t serial;
        bool found;
    };
    for (const Case& c : {Case{&held, held.serialNumber(), true},
                          // A later segment at a freed address has a serial of its own.
                          Case{&held, held.serialNumber() + 1, false},
                          Case{other.get(), other->serialNumber(), false}, Case{nullptr, 0, false}})
        EXPECT_EQ(tracks.findSegment(c.address, c.serial), c.found ? &held : nullptr) << c.serial;
    // A duplicate track holds copies with serial numbers of their own.
    const int twin = tracks.duplicateTrack(1);
    const CSegment* copy = tracks.getTrack(twin).segments.getSegment(0);
    const std::uint64_t copySerial = copy->serialNumber();
    EXPECT_NE(copySerial, held.serialNumber());
    EXPECT_EQ(tracks.findSegment(copy, copySerial), copy);
    tracks.removeTrack(1);
    EXPECT_EQ(tracks.findSegment(copy, copySerial), copy);
    tracks.removeAll();
    // Only the held segments are read: the freed copy is never touched.
    EXPECT_EQ(tracks.findSegment(copy, copySerial), nullptr);
}
