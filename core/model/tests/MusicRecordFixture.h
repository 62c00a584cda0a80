#pragma once
#include "TestSupport.h"
#include "core/model/Archive.h"
#include "core/music/MusicSerialize.h"

// Music segment records written by hand in the layout of a given file version.
namespace testing_support {

// The composition record as a document of version v held it. Phrases, chords and notes kept
// one layout; the parameters and performers changed at 6036 and 7000.
inline std::vector<std::uint8_t> legacyComposition(const CMusic& music, int v) {
    CMusic copy(music);
    CArchive ar;
    const CMusicParams& p = copy.params;
    ar << copy.activePerformerCount;
    ar << p.scale.root << p.scale.mode << p.beatsPerBar << p.barsPerPhrase << p.twoChordProbability
       << p.reserved1 << p.intervalRange << p.gridStep << p.shortestNote << p.longestNote
       << p.phraseCount << p.baseVariationProbability << p.repetitions << p.patternMode
       << p.improvisation;
    if (v < 6036)
        ar << std::int32_t{0x11223344};
    ar << p.renewalMode << p.drumLimit << p.reserved2;
    ar.writeCount(p.instrumentSet.size());
    for (std::int32_t index : p.instrumentSet)
        ar << index;
    ar << p.performerCount;
    if (v >= 6036)
        ar << p.positionMode;
    ar << p.reserved3 << p.drumKit;
    ar << static_cast<std::int32_t>(copy.performers.size());
    for (CMusicPerformer& performer : copy.performers) {
        ar << performer.instrument << performer.percussion << performer.pitchMode
           << performer.rhythmMode << performer.centrePitch;
        if (v >= 7000)
            ar << performer.lowestPitch << performer.highestPitch;
        ar << performer.repeatPeriod << performer.shortestNote << performer.longestNote
           << performer.channel;
        performer.firstPhrase.Serialize(ar, v);
        performer.currentPhrase.Serialize(ar, v);
        ar << static_cast<std::int32_t>(performer.notes.size());
        for (CMusicNote& note : performer.notes)
            note.Serialize(ar, v);
        ar << performer.baseLevel << performer.reserved << performer.level;
    }
    copy.pattern.Serialize(ar, v);
    return ar.bytes();
}

// Values of the hand-written music part; each differs from the segment's default.
struct CMusicRecordValues {
    int drumKit = 3;
    int positionMode = 1;
    int patternMode = 2;
    int phraseLength = 1;
    double performers = 60;
};

// The kind's part of a music segment record after the common record.
inline void musicPart(CBytes& b, int v, const CMusic& piece, const CMusicRecordValues& m = {}) {
    if (v < 6000) {
        b.i32(3).i32(7).i32(8).i32(9).valueProperty(0, 100, 1).valueProperty(0, 100, 2);
        return;
    }
    if (v < 6036) {
        b.valueProperty(1, 127, m.performers).valueProperty(0, 100, 99);
        b.valueProperty(0, 100, 21).valueProperty(0, 100, 22).valueProperty(0, 100, 23);
        b.valueProperty(20, 200, 44);
    } else {
        b.i32(m.drumKit).i32(m.positionMode).i32(m.patternMode).i32(m.phraseLength);
        b.valueProperty(1, 10, 6).valueProperty(1, 32, 2).valueProperty(0, 100, 41);
        b.valueProperty(0, 100, 36).valueProperty(0, 100, 16);
        if (v >= 6050)
            b.valueProperty(25, 100, 86);
        if (v >= 7000)
            b.valueProperty(0, 100, 26);
        b.valueProperty(0, 100, 21).valueProperty(0, 100, 22).valueProperty(0, 100, 23);
        b.valueProperty(1, 127, m.performers).valueProperty(20, 200, 44);
    }
    b.bytes(legacyComposition(piece, v));
}

// A whole music segment record: the common record of version v, then the music part.
inline std::vector<std::uint8_t> musicRecord(int v, const CMusic& piece,
                                             const CMusicRecordValues& m = {}) {
    CBytes b;
    segmentBase(b, v);
    musicPart(b, v, piece, m);
    return b.data;
}

} // namespace testing_support
