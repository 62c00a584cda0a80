/*
 * Checks the music segment in memory and as a stored record. A new segment composes its piece from
 * the random generator, so tests seed it first and compare pieces as serialized bytes.
 * mapParameters turns the properties and choices into composition parameters, and generateMusic
 * composes the piece. The record tests get their bytes from a segment or from musicRecord and load
 * them under a version, which has to be set on the archive before Serialize. That version decides
 * which fields are read and whether the stored piece is kept or composed anew.
 */
#include "core/model/SegmentMusic.h"

#include <gtest/gtest.h>

#include <set>

#include "MusicRecordFixture.h"
#include "core/model/Segments.h"
#include "core/music/MusicInstrument.h"
#include "testsupport/music/ScriptedRandom.h"

using namespace testing_support;

namespace {

constexpr int kCurrentVersion = 7009;

// The seed must be set before createSegment, which already draws for the piece. release gives up
// ownership so that the cast pointer can be owned under its own type.
std::unique_ptr<CSegmentMusic> newMusic(std::uint32_t seed) {
    seedRandomWith(seed);
    auto made = CSegments::createSegment(TypeTrack::Music);
    return std::unique_ptr<CSegmentMusic>(dynamic_cast<CSegmentMusic*>(made.release()));
}

std::vector<std::uint8_t> compositionBytes(const CMusic& music) {
    CMusic copy(music);
    CArchive ar;
    copy.serialize(ar, kCurrentVersion);
    return ar.bytes();
}

// Takes a segment it may change, because storing has an effect: a performers curve becomes a
// constant once it is written.
std::vector<std::uint8_t> recordOf(CSegment& segment) {
    CArchive ar;
    ar.setDocumentVersion(kCurrentVersion);
    segment.Serialize(ar);
    return ar.bytes();
}

// Bytes left over mean that the layout of this version was read too short, even if the values look
// right, so the record must be used up.
void loadRecord(CSegment& segment, std::vector<std::uint8_t> bytes, int version) {
    CArchive ar(std::move(bytes));
    ar.setDocumentVersion(version);
    segment.Serialize(ar);
    EXPECT_EQ(ar.remaining(), 0u) << version;
}

// A piece unlike a new segment's: other choices, settings and instruments.
std::unique_ptr<CSegmentMusic> storedPiece() {
    auto music = newMusic(4242);
    music->patternMode = 2;
    music->phraseLength = 3;
    music->positionMode = 2;
    music->phrases.setValue(5);
    music->density.setValue(60);
    CMusicInstrumentCatalogue catalogue;
    initInstrumentCatalogue(catalogue);
    // The instruments go in before generateMusic, so that the piece is composed with this set.
    pickInstrumentSet(catalogue, 4, 1, music->composition.params.instrumentSet);
    EXPECT_TRUE(music->generateMusic());
    return music;
}

// The order of the fields matters for the brace lists below: {3, 1, 2, 1} means drum kit 3,
// position mode 1, pattern mode 2 and phrase length 1.
struct CChoices {
    int drumKit, positionMode, patternMode, phraseLength;
};

void expectChoices(const CSegmentMusic& music, CChoices c) {
    EXPECT_EQ(music.drumKit, c.drumKit);
    EXPECT_EQ(music.positionMode, c.positionMode);
    EXPECT_EQ(music.patternMode, c.patternMode);
    EXPECT_EQ(music.phraseLength, c.phraseLength);
}

} // namespace

TEST(SegmentMusic, NewSegmentHoldsTheDefaultsAndAComposedPiece) {
    CMusicInstrumentCatalogue catalogue;
    initInstrumentCatalogue(catalogue);
    std::set<std::pair<int, int>> counts;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        auto music = newMusic(seed);
        EXPECT_EQ(music->getType(), 1);
        expectChoices(*music, {0, 0, 0, 2});
        struct Expected {
            const CSmartProperty& property;
            const char* name;
            const char* unit;
            double min, max, value;
        };
        const Expected expected[] = {
            {music->phrases, "Phrases", "", 1, 10, 4},
            {music->repetitions, "Repetitions", "", 1, 32, 1},
            {music->improvisation, "Improvisation", "%", 0, 100, 40},
            {music->intervals, "Intervals", "%", 0, 100, 35},
            {music->density, "Density", "%", 0, 100, 15},
            {music->harmony, "Harmony", "%", 25, 100, 85},
            {music->melody, "Melody", "%", 0, 100, 25},
            {music->percussions, "Percussions", "%", 0, 100, 20},
            {music->drums, "Drums", "%", 0, 100, 0},
            {music->ambience, "Ambience", "%", 0, 100, 20},
            {music->performers, "Performers", "", 1, 127, 90.17},
            {music->tempo, "Tempo", "BPM", 20, 200, 30},
        };
        for (const Expected& e : expected) {
            EXPECT_EQ(e.property.getName(), e.name);
            EXPECT_EQ(e.property.getUnit(), e.unit);
            EXPECT_EQ(e.property.getFormat(), "%.0f");
            EXPECT_EQ(e.property.getMin(), e.min) << e.name;
            EXPECT_EQ(e.property.getMax(), e.max) << e.name;
            EXPECT_EQ(e.property.getValue(), e.value) << e.name;
            EXPECT_EQ(e.property.getMode(), TypePropertyMode::Value);
        }
        EXPECT_EQ(music->effects.reverb.getValue(), 50);
        EXPECT_EQ(music->effects.echo.getValue(), 0);
        EXPECT_EQ(music->volume.getValue(), 50);

        const CMusicParams& params = music->composition.params;
        // The default phrase length of 2 gives 1 << 2 = 4 bars.
        EXPECT_EQ(params.barsPerPhrase, 4);
        EXPECT_EQ(params.phraseCount, 4);
        EXPECT_EQ(params.repetitions, 1);
        // This is the upper limit of the performers range, not the property's value of 90.17.
        EXPECT_EQ(params.performerCount, 127);
        EXPECT_EQ(params.catalogue, nullptr); // the temporary catalogue is gone
        int decaying = 0;
        int sustained = 0;
        for (int index : params.instrumentSet)
            (catalogue.at(static_cast<std::size_t>(index)).decaying ? decaying : sustained)++;
        EXPECT_GE(decaying, 2);
        EXPECT_LE(decaying, 5);
        EXPECT_GE(sustained, 2);
        EXPECT_LE(sustained, 5);
        // Either count may be 2, 3, 4 or 5, which allows 16 pairs; twelve seeds must hit more than
        // two of them.
        counts.insert({decaying, sustained});
        EXPECT_FALSE(music->composition.performers.empty());
        EXPECT_FALSE(music->composition.pattern.phrases.empty());
    }
    EXPECT_GT(counts.size(), 2u); // the counts are drawn, not fixed
}

TEST(SegmentMusic, SameSeedComposesTheSamePiece) {
    auto a = newMusic(77);
    auto b = newMusic(77);
    auto c = newMusic(78);
    EXPECT_EQ(compositionBytes(a->composition), compositionBytes(b->composition));
    EXPECT_NE(compositionBytes(a->composition), compositionBytes(c->composition));
}

TEST(SegmentMusic, NoteLengthsFromDensity) {
    struct Case {
        double density;
        scripted::Range r;
        double shortest, longest;
    };
    // The note lengths depend on the density and on a random draw, which r pins down. At density
    // 100 a draw of 0 gives 0.125 to 0.25, while a draw between 0.7 and 0.9 stretches the longest
    // note to 0.5. At density 15 a low and a high draw both give 0.5 to 2.
    const Case cases[] = {
        {15, scripted::exactly(0), 0.5, 2},
        {15, {0.9, 0.99}, 0.5, 2},
        {100, scripted::exactly(0), 0.125, 0.25},
        {100, {0.7, 0.9}, 0.125, 0.5},
        {0, {0.5, 0.6}, 1, 2},
        {50, {0.5, 0.6}, 0.25, 1},
        {80, {0.8, 0.9}, 0.125, 1},
    };
    auto music = newMusic(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.density);
        music->density.setValue(c.density);
        // Comes right before mapParameters, since a draw in between would use up the number
        // arranged here.
        scripted::seedFor({c.r});
        music->mapParameters();
        EXPECT_EQ(music->composition.params.shortestNote, c.shortest);
        EXPECT_EQ(music->composition.params.longestNote, c.longest);
    }
}

TEST(SegmentMusic, SettingsReachTheComposition) {
    auto music = newMusic(3);
    // Indexed by pattern mode; modes 0 and 1 share the value 2. The bars double with the phrase
    // length: 0 to 3 give 1, 2, 4 and 8, and the 4 set further down gives 16.
    const int renewal[] = {2, 2, 3, 1};
    for (int mode = 0; mode < 4; ++mode) {
        music->patternMode = mode;
        music->phraseLength = mode;
        music->mapParameters();
        EXPECT_EQ(music->composition.params.patternMode, mode);
        EXPECT_EQ(music->composition.params.renewalMode, renewal[mode]);
        EXPECT_EQ(music->composition.params.barsPerPhrase, 1 << mode);
    }
    music->phraseLength = 4;
    music->drumKit = 6;
    music->positionMode = 2;
    // Fractions are cut off, not rounded: 3.7 phrases become 3 and 5.9 repetitions become 5.
    music->phrases.setValue(3.7);
    music->repetitions.setValue(5.9);
    music->improvisation.setValue(70);
    music->intervals.setValue(50);
    // A stale count, which mapParameters must overwrite with 127.
    music->composition.params.performerCount = 12;
    music->mapParameters();
    const CMusicParams& p = music->composition.params;
    EXPECT_EQ(p.barsPerPhrase, 16);
    EXPECT_EQ(p.drumKit, 6);
    EXPECT_EQ(p.positionMode, 2);
    EXPECT_EQ(p.phraseCount, 3);
    EXPECT_EQ(p.repetitions, 5);
    EXPECT_DOUBLE_EQ(p.improvisation, 0.7);
    EXPECT_DOUBLE_EQ(p.intervalRange, 6.0);
    EXPECT_EQ(p.performerCount, 127);
    EXPECT_EQ(p.baseVariationProbability, 0.5);
    EXPECT_EQ(p.drumLimit, 1);

    // A value no page offers, as a damaged file may hold, stays within the range.
    music->phrases.setValue(1e12);
    music->repetitions.setValue(-5);
    music->mapParameters();
    EXPECT_EQ(music->composition.params.phraseCount, 10);
    EXPECT_EQ(music->composition.params.repetitions, 1);
}

TEST(SegmentMusic, CopyTakesChoicesSettingsAndThePiece) {
    auto source = storedPiece();
    source->drumKit = 5;
    source->secondText = "source";
    source->tempo.setMode(TypePropertyMode::Graph);
    source->tempo.graph().insertPoint({0.5, 0.9});
    auto target = newMusic(9);
    target->secondText = "target";
    target->copyFrom(*source);
    expectChoices(*target, {5, 2, 2, 3});
    EXPECT_EQ(target->phrases.getValue(), 5);
    EXPECT_EQ(target->tempo.getMode(), TypePropertyMode::Graph);
    EXPECT_EQ(compositionBytes(target->composition), compositionBytes(source->composition));
    EXPECT_EQ(target->secondText, "target");
    // The copy leaves the target its own text. With the texts made equal, the complete records can
    // be compared, which covers the fields not checked above.
    target->secondText = "source";
    EXPECT_EQ(recordOf(*target), recordOf(*source));
}

TEST(SegmentMusic, OffersThePerformanceLevelsAsLanes) {
    auto music = newMusic(5);
    for (CSmartProperty* p : {&music->volume, &music->harmony, &music->performers, &music->tempo,
                              &music->phrases, &music->effects.reverb})
        p->setMode(TypePropertyMode::Graph);
    std::vector<CGraphInfo> lanes;
    // The call fills the list and returns the place of the property asked for: Volume is 0,
    // Harmony 1, Performers 2, Tempo 3 and Reverb 4. Phrases is in graph mode too but gets no
    // lane.
    EXPECT_EQ(music->findAutomationLane(lanes, &music->tempo), 3);
    std::vector<std::string> names;
    for (const CGraphInfo& lane : lanes)
        names.push_back(lane.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Volume (%)", "Music Harmony (%)", "Music Performers",
                                        "Music Tempo (BPM)", "FX Reverb (%)"}));
    EXPECT_EQ(lanes[1].min, 25);
    // Melody is in value mode, yet the answer is 2, the place after Harmony where Performers stood
    // before.
    EXPECT_EQ(music->findAutomationLane(lanes, &music->melody), 2);
    EXPECT_EQ(music->findAutomationLane(lanes, &music->phrases), -1); // composing setting
}

TEST(SegmentMusicRecord, WriteReadWriteIsIdenticalAcrossPatternModes) {
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        auto music = newMusic(100 + static_cast<std::uint32_t>(mode));
        music->patternMode = mode;
        music->phraseLength = mode;
        music->drumKit = 6 - mode;
        music->harmony.setMode(TypePropertyMode::AutoGraph);
        ASSERT_TRUE(music->generateMusic());
        const std::vector<std::uint8_t> first = recordOf(*music);
        // Starts from another seed, so equal bytes can come from the record alone.
        auto back = newMusic(1);
        loadRecord(*back, first, kCurrentVersion);
        EXPECT_EQ(recordOf(*back), first);
        expectChoices(*back, {6 - mode, 0, mode, mode});
    }
}

TEST(SegmentMusicRecord, CurrentLayoutMatchesTheHandWrittenRecord) {
    auto piece = storedPiece();
    const std::vector<std::uint8_t> bytes = musicRecord(kCurrentVersion, piece->composition);
    auto music = newMusic(1);
    loadRecord(*music, bytes, kCurrentVersion);
    // musicRecord lays the bytes out independently, so a mistake that Serialize makes alike in
    // writing and reading shows here, while a round trip would hide it.
    EXPECT_EQ(recordOf(*music), bytes);
    expectChoices(*music, {3, 1, 2, 1});
    EXPECT_EQ(music->melody.getValue(), 26);
    EXPECT_EQ(music->tempo.getValue(), 44);
}

TEST(SegmentMusicRecord, OlderLayouts) {
    auto source = storedPiece();
    // The versions lie on both sides of the steps at 6036, 6050, 6052 and 7000; 500 and 5999 stand
    // for the records below 6000.
    for (int v :
         {500, 5999, 6027, 6030, 6035, 6036, 6040, 6049, 6050, 6051, 6052, 6999, 7000, 7009}) {
        SCOPED_TRACE(v);
        auto music = newMusic(99);
        // Taken before loading, because a record below 6000 leaves this piece in place.
        const std::vector<std::uint8_t> created = compositionBytes(music->composition);
        loadRecord(*music, musicRecord(v, source->composition), v);

        // The stored piece as the layout of v yields it.
        CMusic expected(source->composition);
        for (CMusicPerformer& performer : expected.performers) {
            if (v < 7000) {
                performer.lowestPitch = 30;
                performer.highestPitch = 85;
            }
        }
        if (v < 6036)
            expected.params.positionMode = 0; // the segment's own
        const std::vector<std::uint8_t> loaded = compositionBytes(music->composition);

        // Below 6000 the segment keeps its choices, levels and piece, though loadRecord still
        // checks that the record was used up.
        if (v < 6000) {
            expectChoices(*music, {0, 0, 0, 2});
            EXPECT_EQ(music->performers.getValue(), 90.17);
            EXPECT_EQ(music->tempo.getValue(), 30);
            EXPECT_EQ(loaded, created);
            continue;
        }
        EXPECT_EQ(music->percussions.getValue(), 21);
        EXPECT_EQ(music->drums.getValue(), 22);
        EXPECT_EQ(music->ambience.getValue(), 23);
        EXPECT_EQ(music->tempo.getValue(), 44);
        EXPECT_EQ(music->performers.getValue(), 60);
        // From 6000 to 6035 the record yields the levels above and the piece, but no choices or
        // composing settings: phrases stays at 4 and harmony at 85.
        if (v < 6036) {
            expectChoices(*music, {0, 0, 0, 2});
            EXPECT_EQ(music->phrases.getValue(), 4);
            EXPECT_EQ(music->harmony.getValue(), 85);
            EXPECT_EQ(loaded, compositionBytes(expected));
            continue;
        }
        expectChoices(*music, {3, 1, 2, 1});
        EXPECT_EQ(music->phrases.getValue(), 6);
        EXPECT_EQ(music->repetitions.getValue(), 2);
        EXPECT_EQ(music->improvisation.getValue(), 41);
        EXPECT_EQ(music->intervals.getValue(), 36);
        EXPECT_EQ(music->density.getValue(), 16);
        // Harmony is taken from the record from 6050 on and melody from 7000 on; before that they
        // keep their defaults, 85 and 25.
        EXPECT_EQ(music->harmony.getValue(), v >= 6050 ? 86 : 85);
        EXPECT_EQ(music->melody.getValue(), v >= 7000 ? 26 : 25);
        // From 6036 to 6051 the stored piece is passed over. From 6052 on it is kept, with the
        // fixed pitch range below 7000.
        if (v <= 6051) {
            // Composed anew from the file's settings and instruments.
            EXPECT_NE(loaded, compositionBytes(expected));
            const CMusicParams& p = music->composition.params;
            EXPECT_EQ(p.barsPerPhrase, 2);
            EXPECT_EQ(p.phraseCount, 6);
            EXPECT_EQ(p.patternMode, 2);
            EXPECT_EQ(p.drumKit, 3);
            EXPECT_EQ(p.instrumentSet, source->composition.params.instrumentSet);
        } else {
            EXPECT_EQ(loaded, compositionBytes(expected));
        }
    }
}

TEST(SegmentMusicRecord, PerformersBecomeAConstantOfAtMost127) {
    auto piece = storedPiece();
    for (int v : {6040, 7009}) {
        CMusicRecordValues values;
        values.performers = 150;
        auto music = newMusic(1);
        loadRecord(*music, musicRecord(v, piece->composition, values), v);
        EXPECT_EQ(music->performers.getValue(), 127) << v;
        EXPECT_EQ(music->performers.getMax(), 127);
        EXPECT_EQ(music->performers.getMode(), TypePropertyMode::Value);
    }

    // Storing writes the curve, then turns it into the constant of its value.
    auto music = newMusic(2);
    // The constant 40 and a curve point at 1.0 tell the two apart: the segment must end with 40
    // and not with a value taken from the curve.
    music->performers.setValue(40);
    music->performers.setMode(TypePropertyMode::Graph);
    music->performers.graph().insertPoint({0.5, 1.0});
    const std::vector<std::uint8_t> bytes = recordOf(*music);
    EXPECT_EQ(music->performers.getMode(), TypePropertyMode::Value);
    EXPECT_EQ(music->performers.getValue(), 40);
    auto back = newMusic(3);
    CArchive ar(bytes);
    ar.setDocumentVersion(kCurrentVersion);
    CSegment& asRead = *back;
    asRead.Serialize(ar);
    EXPECT_EQ(back->performers.getMode(), TypePropertyMode::Value);
    EXPECT_EQ(back->performers.getValue(), 40);
}

TEST(SegmentMusicRecord, DamagedRecordsAreRefused) {
    auto piece = storedPiece();
    struct Case {
        const char* what;
        CMusicRecordValues values;
    };
    std::vector<Case> cases;
    // A case changes one value of an otherwise valid record, so the exception can be put down to
    // that value. It lies one step outside its range, such as 7 where the drum kits end at 6.
    auto add = [&](const char* what, auto change) {
        CMusicRecordValues v;
        change(v);
        cases.push_back({what, v});
    };
    add("drum kit", [](CMusicRecordValues& v) { v.drumKit = 7; });
    add("position mode", [](CMusicRecordValues& v) { v.positionMode = 3; });
    add("pattern mode", [](CMusicRecordValues& v) { v.patternMode = -1; });
    add("phrase length", [](CMusicRecordValues& v) { v.phraseLength = 5; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto music = newMusic(1);
        CArchive ar(musicRecord(kCurrentVersion, piece->composition, c.values));
        ar.setDocumentVersion(kCurrentVersion);
        EXPECT_THROW(music->Serialize(ar), CArchiveException);
    }

    // A piece that could not be played keeps the segment's own piece.
    CMusic broken(piece->composition);
    // The number goes into the set as well, so that the performer does not merely name an
    // instrument missing from the set.
    broken.params.instrumentSet.push_back(4000);
    broken.performers.front().instrument = 4000;
    broken.performers.front().percussion = false;
    auto music = newMusic(1);
    const std::vector<std::uint8_t> before = compositionBytes(music->composition);
    CArchive ar(musicRecord(kCurrentVersion, broken));
    ar.setDocumentVersion(kCurrentVersion);
    EXPECT_THROW(music->Serialize(ar), CArchiveException);
    // The stored piece must be checked before it replaces the segment's own; reading straight into
    // the composition would leave the broken piece there after the throw.
    EXPECT_EQ(compositionBytes(music->composition), before);

    // A record that ends early, wherever it is cut.
    const std::vector<std::uint8_t> full = musicRecord(kCurrentVersion, piece->composition);
    // The steps grow with the size: 0 to 7 one by one, then 9, 11, 13, 15, 18 and so on. The start
    // of the record is thus tested closely, while the long piece needs few loads. The full length
    // is left out, as that record is valid.
    for (std::size_t size = 0; size < full.size(); size += 1 + size / 7) {
        auto target = newMusic(1);
        CArchive cut(std::vector<std::uint8_t>(full.begin(), full.begin() + size));
        cut.setDocumentVersion(kCurrentVersion);
        ASSERT_THROW(target->Serialize(cut), CArchiveException) << size;
    }
}
