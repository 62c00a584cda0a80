#include "core/music/MusicSerialize.h"

#include "core/model/Archive.h"

#include "MusicFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {
constexpr int kCurrentVersion = 7009;

std::vector<std::uint8_t> store(CMusic& music, int version = kCurrentVersion) {
    CArchive ar;
    music.serialize(ar, version);
    return ar.bytes();
}

void load(CMusic& music, std::vector<std::uint8_t> bytes, int version = kCurrentVersion) {
    CArchive ar(std::move(bytes));
    music.serialize(ar, version);
    EXPECT_EQ(ar.remaining(), 0u);
}

// The record as the older layouts wrote it, written from their description independently of
// the code under test.
class LegacyWriter {
public:
    explicit LegacyWriter(int version) : m_version(version) {}

    std::vector<std::uint8_t> write(const CMusic& music) {
        m_ar << music.activePerformerCount;
        params(music.params);
        m_ar << static_cast<std::int32_t>(music.performers.size());
        for (const CMusicPerformer& performer : music.performers)
            this->performer(performer);
        m_ar << static_cast<std::int32_t>(music.pattern.phrases.size());
        for (const CMusicPhrase& phrase : music.pattern.phrases)
            this->phrase(phrase);
        phrase(music.pattern.currentPhrase);
        return m_ar.bytes();
    }

private:
    template <class Values> void array(const Values& values) {
        m_ar.writeCount(values.size());
        for (const auto value : values)
            m_ar << value;
    }
    void params(const CMusicParams& p) {
        m_ar << p.scale.root << p.scale.mode << p.beatsPerBar << p.barsPerPhrase
             << p.twoChordProbability << p.reserved1 << p.intervalRange << p.gridStep
             << p.shortestNote << p.longestNote << p.phraseCount << p.baseVariationProbability
             << p.repetitions << p.patternMode << p.improvisation;
        if (m_version < 6036)
            m_ar << std::int32_t{0x5A5A5A5A};
        m_ar << p.renewalMode << p.drumLimit << p.reserved2;
        array(p.instrumentSet);
        m_ar << p.performerCount;
        if (m_version >= 6036)
            m_ar << p.positionMode;
        m_ar << p.reserved3 << p.drumKit;
    }
    void note(const CMusicNote& n) { m_ar << n.pitch << n.length << 0.0 << 0.0; }
    void phrase(const CMusicPhrase& p) {
        m_ar << p.stepCount << p.pitchMode << p.rhythmMode;
        m_ar << static_cast<std::int32_t>(p.chords.size());
        for (const CMusicChord& chord : p.chords) {
            m_ar << chord.root << chord.length;
            array(chord.tones);
        }
        m_ar << static_cast<std::int32_t>(p.notes.size());
        for (const CMusicNote& n : p.notes)
            note(n);
        array(p.chordPerStep);
        array(p.pitchPerStep);
        array(p.noteStartPerStep);
    }
    void performer(const CMusicPerformer& p) {
        m_ar << p.instrument << static_cast<std::uint8_t>(p.percussion ? 1 : 0) << p.pitchMode
             << p.rhythmMode << p.centrePitch;
        if (m_version >= 7000)
            m_ar << p.lowestPitch << p.highestPitch;
        m_ar << p.repeatPeriod << p.shortestNote << p.longestNote << p.channel;
        phrase(p.firstPhrase);
        phrase(p.currentPhrase);
        m_ar << static_cast<std::int32_t>(p.notes.size());
        for (const CMusicNote& n : p.notes)
            note(n);
        m_ar << p.baseLevel << p.reserved << p.level;
    }

    int m_version;
    CArchive m_ar;
};

// Little-endian bytes of a value, for spelling out a record.
template <class T> void append(std::vector<std::uint8_t>& bytes, T value) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}
} // namespace

TEST(MusicStoredForm, RoundTripsEveryPatternModeByteForByte) {
    for (int mode = 0; mode < 4; ++mode) {
        ComposedPiece piece(100 + static_cast<std::uint32_t>(mode), mode);
        piece.music->params.positionMode = mode % 3;
        const auto bytes = store(*piece.music);
        CMusic loaded;
        load(loaded, bytes);
        EXPECT_EQ(loaded.activePerformerCount, 132) << mode;
        EXPECT_EQ(loaded.params.positionMode, mode % 3);
        EXPECT_EQ(loaded.params.instrumentSet, piece.music->params.instrumentSet);
        EXPECT_EQ(loaded.pattern.phrases.size(), 4u);
        for (std::size_t i = 0; i < loaded.performers.size(); ++i) {
            const CMusicPerformer& a = loaded.performers[i];
            const CMusicPerformer& b = piece.music->performers[i];
            EXPECT_EQ(a.percussion, b.percussion);
            EXPECT_EQ(a.lowestPitch, b.lowestPitch);
            EXPECT_EQ(a.highestPitch, b.highestPitch);
            EXPECT_EQ(a.firstPhrase.pitchPerStep, b.firstPhrase.pitchPerStep);
            EXPECT_EQ(a.firstPhrase.params, &loaded.params);
        }
        EXPECT_EQ(store(loaded), bytes) << mode;
    }
}

TEST(MusicStoredForm, ComposingIsRepeatableForASeed) {
    ComposedPiece first(2024), second(2024), other(2025);
    const auto bytes = store(*first.music);
    EXPECT_EQ(store(*second.music), bytes);
    EXPECT_NE(store(*other.music), bytes);
}

TEST(MusicStoredForm, ParametersKeepTheirRecordOrder) {
    CMusic music;
    CMusicParams& p = music.params;
    p.scale.reset(3, 5);
    p.beatsPerBar = 6;
    p.barsPerPhrase = 8;
    p.twoChordProbability = 0.7;
    p.reserved1 = 1.5;
    p.gridStep = 0.25;
    p.shortestNote = 0.5;
    p.longestNote = 1.0;
    p.phraseCount = 9;
    p.baseVariationProbability = 0.6;
    p.intervalRange = 3.5;
    p.repetitions = 11;
    p.patternMode = 2;
    p.improvisation = 0.45;
    p.renewalMode = 3;
    p.drumLimit = 1;
    p.reserved2 = 0;
    p.instrumentSet = {7, 30};
    p.performerCount = 99;
    p.positionMode = 1;
    p.reserved3 = 1;
    p.drumKit = 4;
    music.activePerformerCount = 12;
    music.pattern.phrases.clear();

    std::vector<std::uint8_t> expected;
    append<std::int32_t>(expected, 12);
    append<std::int16_t>(expected, 3);
    append<std::int32_t>(expected, 5);
    append<std::int32_t>(expected, 6);
    append<std::int32_t>(expected, 8);
    for (const double value : {0.7, 1.5, 3.5, 0.25, 0.5, 1.0})
        append(expected, value);
    append<std::int32_t>(expected, 9);
    append(expected, 0.6);
    append<std::int32_t>(expected, 11);
    append<std::int32_t>(expected, 2);
    append(expected, 0.45);
    for (const std::int32_t value : {3, 1, 0})
        append(expected, value);
    append<std::uint16_t>(expected, 2);
    append<std::int32_t>(expected, 7);
    append<std::int32_t>(expected, 30);
    for (const std::int32_t value : {99, 1, 1, 4})
        append(expected, value);
    append<std::int32_t>(expected, 0); // performers
    append<std::int32_t>(expected, 0); // pattern phrases
    // The empty current phrase: step count, modes, no chords, no notes, three empty arrays.
    for (const std::int32_t value : {0, 3, 3, 0, 0})
        append(expected, value);
    for (int i = 0; i < 3; ++i)
        append<std::uint16_t>(expected, 0);
    EXPECT_EQ(store(music), expected);
}

TEST(MusicStoredForm, PhraseChordAndNoteRecordsAndTheirReservedZeros) {
    CMusicParams params;
    CMusicPhrase phrase;
    phrase.params = &params;
    phrase.stepCount = 2;
    phrase.pitchMode = 1;
    phrase.rhythmMode = 2;
    phrase.chords = {CMusicChord(4, 2.0)};
    CMusicNote note;
    note.pitch = 64;
    note.length = 0.25;
    note.reserved1 = 9.0; // never stored
    phrase.notes = {note};
    phrase.chordPerStep = {4, 4};
    phrase.pitchPerStep = {64, 65};
    phrase.noteStartPerStep = {1, 0};
    CArchive ar;
    phrase.Serialize(ar, kCurrentVersion);

    std::vector<std::uint8_t> expected;
    for (const std::int32_t value : {2, 1, 2, 1})
        append(expected, value);
    append<std::int16_t>(expected, 4);
    append(expected, 2.0);
    append<std::uint16_t>(expected, 3);
    for (const std::int16_t tone : {4, 6, 1})
        append(expected, tone);
    append<std::int32_t>(expected, 1);
    append<std::int32_t>(expected, 64);
    for (const double value : {0.25, 0.0, 0.0})
        append(expected, value);
    append<std::uint16_t>(expected, 2);
    append<std::int32_t>(expected, 4);
    append<std::int32_t>(expected, 4);
    append<std::uint16_t>(expected, 2);
    append<std::int32_t>(expected, 64);
    append<std::int32_t>(expected, 65);
    append<std::uint16_t>(expected, 2);
    expected.push_back(1);
    expected.push_back(0);
    EXPECT_EQ(ar.bytes(), expected);

    CArchive in(ar.bytes());
    CMusicPhrase loaded;
    loaded.Serialize(in, kCurrentVersion);
    EXPECT_EQ(loaded.notes[0].reserved1, 0.0);
    EXPECT_EQ(loaded.chords[0].tones, phrase.chords[0].tones);
    EXPECT_EQ(loaded.noteStartPerStep, phrase.noteStartPerStep);
}

TEST(MusicStoredForm, ReadsEveryOlderLayout) {
    ComposedPiece piece(31, 1);
    piece.music->params.positionMode = 1;
    for (CMusicPerformer& performer : piece.music->performers) {
        performer.lowestPitch = 40;
        performer.highestPitch = 70;
    }
    const auto current = store(*piece.music);
    struct Case {
        int version;
        bool hasPositionMode, hasRegister;
    };
    const Case cases[] = {{6030, false, false},
                          {6035, false, false},
                          {6040, true, false},
                          {6999, true, false},
                          {7009, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CMusic loaded;
        loaded.params.positionMode = 2; // what the segment supplies
        load(loaded, LegacyWriter(c.version).write(*piece.music), c.version);
        EXPECT_EQ(loaded.params.positionMode, c.hasPositionMode ? 1 : 2);
        ASSERT_EQ(loaded.performers.size(), 132u);
        EXPECT_EQ(loaded.activePerformerCount, 132);
        for (const CMusicPerformer& performer : loaded.performers) {
            EXPECT_EQ(performer.lowestPitch, c.hasRegister ? 40 : 30);
            EXPECT_EQ(performer.highestPitch, c.hasRegister ? 70 : 85);
        }
        EXPECT_EQ(loaded.pattern.currentPhrase.pitchPerStep,
                  piece.music->pattern.currentPhrase.pitchPerStep);
        // Stored again in the newest layout, the piece reads back to the same bytes.
        const auto rewritten = store(loaded);
        CMusic again;
        load(again, rewritten);
        EXPECT_EQ(store(again), rewritten);
        if (c.hasPositionMode && c.hasRegister) {
            EXPECT_EQ(rewritten, current);
        }
    }
}

TEST(MusicStoredForm, PerformerCountIsCappedAndEmptySetsKeepTheDrummers) {
    ComposedPiece piece(5, 0, 0, 0);
    piece.music->params.performerCount = 150;
    CMusic loaded;
    load(loaded, store(*piece.music));
    EXPECT_EQ(loaded.params.performerCount, 127);
    ASSERT_EQ(loaded.performers.size(), 5u);
    EXPECT_EQ(loaded.activePerformerCount, 5);
    for (const CMusicPerformer& performer : loaded.performers)
        EXPECT_TRUE(performer.percussion);
}

TEST(MusicStoredForm, DamagedRecordsAreRefusedAndChangeNothing) {
    using Damage = std::function<void(CMusic&)>;
    const std::pair<const char*, Damage> damages[] = {
        {"instrument set index", [](CMusic& m) { m.params.instrumentSet.push_back(60); }},
        {"melodic instrument", [](CMusic& m) { m.performers[0].instrument = 49; }},
        {"drum key", [](CMusic& m) { m.performers.back().instrument = 300; }},
        {"phrase count", [](CMusic& m) { m.params.phraseCount = 5; }},
        {"no phrases",
         [](CMusic& m) {
             m.params.phraseCount = 0;
             m.pattern.phrases.clear();
         }},
        {"per-step array", [](CMusic& m) { m.performers[3].firstPhrase.pitchPerStep.pop_back(); }},
        {"note starts", [](CMusic& m) { m.pattern.phrases[1].noteStartPerStep.push_back(1); }},
        {"step count", [](CMusic& m) { m.pattern.phrases[0].stepCount = 64; }},
        {"bars per phrase", [](CMusic& m) { m.params.barsPerPhrase = 3; }},
        {"grid step", [](CMusic& m) { m.params.gridStep = 0; }},
        {"shortest length", [](CMusic& m) { m.performers[2].shortestNote = 0; }},
        {"chord root", [](CMusic& m) { m.pattern.phrases[0].chords[0].root = 9; }},
        {"chordless phrase", [](CMusic& m) { m.pattern.currentPhrase.chords.clear(); }},
        {"pattern mode", [](CMusic& m) { m.params.patternMode = 4; }},
        {"drum kit", [](CMusic& m) { m.params.drumKit = 7; }},
        {"far pitch", [](CMusic& m) { m.performers[1].firstPhrase.notes[0].pitch = 1 << 30; }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        ComposedPiece piece(9);
        damage(*piece.music);
        const auto bytes = store(*piece.music);
        ComposedPiece target(10);
        const auto before = store(*target.music);
        CArchive ar(bytes);
        try {
            target.music->serialize(ar, kCurrentVersion);
            ADD_FAILURE() << "accepted";
        } catch (const CArchiveException& error) {
            EXPECT_EQ(error.cause(), CArchiveException::badFormat);
        }
        EXPECT_EQ(store(*target.music), before);
    }
}

TEST(MusicStoredForm, ShortOrOversizedRecordsAreRefused) {
    ComposedPiece piece(12);
    auto bytes = store(*piece.music);
    auto shortened = bytes;
    shortened.resize(bytes.size() / 2);
    CMusic loaded;
    CArchive shortArchive(shortened);
    EXPECT_THROW(loaded.serialize(shortArchive, kCurrentVersion), CArchiveException);
    // Cut inside the parameters' doubles, the archive reaches its end.
    shortened = bytes;
    shortened.resize(40);
    CArchive cutArchive(shortened);
    try {
        loaded.serialize(cutArchive, kCurrentVersion);
        ADD_FAILURE() << "accepted";
    } catch (const CArchiveException& error) {
        EXPECT_EQ(error.cause(), CArchiveException::endOfFile);
    }

    // A performer count far beyond the bytes that follow.
    CMusic empty;
    empty.params.instrumentSet.clear();
    auto header = store(empty);
    const std::size_t countAt = header.size() - 4 - 4 - 5 * 4 - 3 * 2;
    const std::int32_t huge = 1 << 24;
    std::memcpy(&header[countAt], &huge, 4);
    CArchive hugeArchive(header);
    EXPECT_THROW(loaded.serialize(hugeArchive, kCurrentVersion), CArchiveException);
}

// A chord keeps its degrees in itself: as many as it holds come back in their order, one
// more is a damaged record.
TEST(MusicStoredForm, ChordsHoldAFixedNumberOfDegrees) {
    for (const std::size_t count :
         {std::size_t{0}, std::size_t{1}, CChordTones::kCapacity, CChordTones::kCapacity + 1}) {
        SCOPED_TRACE(count);
        CArchive ar;
        ar << std::int16_t{2} << 1.5;
        ar.writeCount(count);
        for (std::size_t i = 0; i < count; ++i)
            ar << static_cast<std::int16_t>(6 - i % 7);
        CMusicChord chord;
        CArchive in(ar.bytes());
        if (count > CChordTones::kCapacity) {
            EXPECT_THROW(chord.Serialize(in, kCurrentVersion), CArchiveException);
            continue;
        }
        chord.Serialize(in, kCurrentVersion);
        ASSERT_EQ(chord.tones.size(), count);
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(*(chord.tones.begin() + i), static_cast<std::int16_t>(6 - i % 7));
        CArchive again;
        chord.Serialize(again, kCurrentVersion);
        EXPECT_EQ(again.bytes(), ar.bytes());
    }
}

TEST(MusicStoredForm, CopiesKeepRegistersAndPositionMode) {
    ComposedPiece piece(64);
    piece.music->params.positionMode = 2;
    piece.music->performers[5].lowestPitch = 33;
    CMusic copy;
    copy = *piece.music;
    EXPECT_EQ(copy.params.positionMode, 2);
    EXPECT_EQ(copy.performers[5].lowestPitch, 33);
    EXPECT_EQ(copy.performers[5].params, &copy.params);
    EXPECT_EQ(copy.pattern.phrases[2].params, &copy.params);
    EXPECT_EQ(store(copy), store(*piece.music));
}
