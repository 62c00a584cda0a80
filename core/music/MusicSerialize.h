#pragma once

// The composition record inside music segments of session files and presets, for any
// archive with the framework's interface (little-endian numbers, typed-array counts).

#include "core/music/Music.h"
#include "core/music/MusicValidation.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Document versions that changed the layout.
inline constexpr int kMusicVersionPositionMode = 6036; // position mode stored, 4 bytes fewer
inline constexpr int kMusicVersionRegister = 7000;     // performers store their register

namespace music_store {

// Smallest stored sizes, so that a damaged count cannot ask for more than the file holds.
inline constexpr std::size_t kNoteBytes = 28;
inline constexpr std::size_t kChordBytes = 12;
inline constexpr std::size_t kPhraseBytes = 26;
inline constexpr std::size_t kPerformerBytes = 105 + 8;

// A typed array: its element count, then the elements as raw little-endian values.
template <class Archive, class T> void array(Archive& ar, std::vector<T>& values) {
    if (ar.isStoring()) {
        ar.writeCount(values.size());
        for (const T value : values)
            ar << value;
    } else {
        values.assign(ar.readCount(sizeof(T)), T{});
        for (T& value : values)
            ar >> value;
    }
}

// A chord's degrees, as a typed array; more than a chord holds is a damaged record.
template <class Archive> void array(Archive& ar, CChordTones& values) {
    if (ar.isStoring()) {
        ar.writeCount(values.size());
        for (const std::int16_t value : values)
            ar << value;
    } else {
        if (!values.resize(ar.readCount(sizeof(std::int16_t))))
            Archive::throwBadFormat();
        for (std::int16_t& value : values)
            ar >> value;
    }
}

// Flags stored as one byte each, 0 or 1.
template <class Archive> void flags(Archive& ar, std::vector<std::uint8_t>& values) {
    array(ar, values);
    if (ar.isLoading())
        for (std::uint8_t& value : values)
            value = value != 0 ? 1 : 0;
}

// A plain 32-bit count n, then n records.
template <class Archive, class T>
void records(Archive& ar, std::vector<T>& items, int documentVersion, std::size_t minBytes) {
    if (ar.isStoring()) {
        ar << static_cast<std::int32_t>(items.size());
    } else {
        items.assign(static_cast<std::size_t>(ar.readRecordCount(minBytes)), T{});
    }
    for (T& item : items)
        item.Serialize(ar, documentVersion);
}

} // namespace music_store

template <class Archive> void CMusicNote::Serialize(Archive& ar, int) {
    if (ar.isStoring()) {
        ar << pitch << length << 0.0 << 0.0;
    } else {
        ar >> pitch >> length >> reserved1 >> reserved2;
    }
}

template <class Archive> void CMusicChord::Serialize(Archive& ar, int) {
    if (ar.isStoring())
        ar << root << length;
    else
        ar >> root >> length;
    music_store::array(ar, tones);
}

template <class Archive> void CMusicPhrase::Serialize(Archive& ar, int documentVersion) {
    if (ar.isStoring())
        ar << stepCount << pitchMode << rhythmMode;
    else
        ar >> stepCount >> pitchMode >> rhythmMode;
    music_store::records(ar, chords, documentVersion, music_store::kChordBytes);
    music_store::records(ar, notes, documentVersion, music_store::kNoteBytes);
    music_store::array(ar, chordPerStep);
    music_store::array(ar, pitchPerStep);
    music_store::flags(ar, noteStartPerStep);
}

template <class Archive> void CMusicPattern::Serialize(Archive& ar, int documentVersion) {
    music_store::records(ar, phrases, documentVersion, music_store::kPhraseBytes);
    currentPhrase.Serialize(ar, documentVersion);
}

template <class Archive> void CMusicPerformer::Serialize(Archive& ar, int documentVersion) {
    if (ar.isStoring()) {
        ar << instrument << percussion << pitchMode << rhythmMode << centrePitch << lowestPitch
           << highestPitch << repeatPeriod << shortestNote << longestNote << channel;
    } else {
        ar >> instrument >> percussion >> pitchMode >> rhythmMode >> centrePitch;
        if (documentVersion >= kMusicVersionRegister) {
            ar >> lowestPitch >> highestPitch;
        } else {
            lowestPitch = 30;
            highestPitch = 85;
        }
        ar >> repeatPeriod >> shortestNote >> longestNote >> channel;
    }
    firstPhrase.Serialize(ar, documentVersion);
    currentPhrase.Serialize(ar, documentVersion);
    music_store::records(ar, notes, documentVersion, music_store::kNoteBytes);
    if (ar.isStoring())
        ar << baseLevel << reserved << level;
    else
        ar >> baseLevel >> reserved >> level;
}

template <class Archive> void CMusicParams::Serialize(Archive& ar, int documentVersion) {
    if (ar.isStoring()) {
        ar << scale.root << scale.mode << beatsPerBar << barsPerPhrase << twoChordProbability
           << reserved1 << intervalRange << gridStep << shortestNote << longestNote << phraseCount
           << baseVariationProbability << repetitions << patternMode << improvisation << renewalMode
           << drumLimit << reserved2;
        music_store::array(ar, instrumentSet);
        ar << performerCount << positionMode << reserved3 << drumKit;
        return;
    }
    std::int16_t root = 0;
    std::int32_t mode = 0;
    ar >> root >> mode >> beatsPerBar >> barsPerPhrase >> twoChordProbability >> reserved1 >>
        intervalRange >> gridStep >> shortestNote >> longestNote >> phraseCount >>
        baseVariationProbability >> repetitions >> patternMode >> improvisation;
    if (documentVersion < kMusicVersionPositionMode)
        ar.skip(4);
    ar >> renewalMode >> drumLimit >> reserved2;
    music_store::array(ar, instrumentSet);
    ar >> performerCount;
    performerCount = std::min(performerCount, std::int32_t{127});
    if (documentVersion >= kMusicVersionPositionMode)
        ar >> positionMode;
    ar >> reserved3 >> drumKit;
    scale.reset(root, mode);
}

template <class Archive> void CMusic::serialize(Archive& ar, int documentVersion) {
    if (ar.isStoring()) {
        ar << activePerformerCount;
        params.Serialize(ar, documentVersion);
        music_store::records(ar, performers, documentVersion, 0);
        pattern.Serialize(ar, documentVersion);
        return;
    }
    // Read into a copy, so that a damaged record leaves this piece as it was; values a
    // layout lacks (the position mode before 6036) keep this piece's.
    CMusic loaded(*this);
    std::int32_t ignored = 0;
    ar >> ignored;
    loaded.params.Serialize(ar, documentVersion);
    const std::size_t performerBytes = documentVersion >= kMusicVersionRegister
                                           ? music_store::kPerformerBytes
                                           : music_store::kPerformerBytes - 8;
    music_store::records(ar, loaded.performers, documentVersion, performerBytes);
    loaded.pattern.Serialize(ar, documentVersion);
    loaded.activePerformerCount = static_cast<std::int32_t>(loaded.performers.size());
    loaded.bindParams();
    if (!isValidComposition(loaded))
        Archive::throwBadFormat();
    *this = loaded;
}
