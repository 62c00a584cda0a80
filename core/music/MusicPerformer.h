#pragma once

#include "core/music/MusicNote.h"
#include "core/music/MusicPhrase.h"

#include <cstdint>
#include <vector>

class CMusicParams;
struct CMusicInstrument;

// One voice of the piece, on a MIDI channel of its own.
class CMusicPerformer {
public:
    // Builds the first phrase and the current one from it.
    void prepare();
    // The catalogue row of a melodic performer; null for percussion or without a catalogue.
    const CMusicInstrument* instrumentRow() const;

    // The stored record (core/music/MusicSerialize.h), read by the layout of documentVersion.
    template <class Archive> void Serialize(Archive& ar, int documentVersion);

    std::int32_t instrument = 0; // catalogue index, or drum key for percussion
    bool percussion = false;
    std::int32_t pitchMode = PhraseModeCopy;
    std::int32_t rhythmMode = PhraseModeCopy;
    std::int32_t centrePitch = 60;
    std::int32_t lowestPitch = 30;
    std::int32_t highestPitch = 85;
    std::int32_t repeatPeriod = 2; // beats
    std::int32_t shortestNote = 1; // grid steps
    std::int32_t longestNote = 1;
    std::int32_t channel = 0;
    CMusicParams* params = nullptr;
    CMusicPhrase firstPhrase;
    CMusicPhrase currentPhrase;
    std::vector<CMusicNote> notes;
    double pan = 0.5; // composed, not stored

    double baseLevel = 0.5;
    double reserved = 0.0;
    double level = 0.5;

    // Makes the first period of the performer's own repeat period repeat over phrase.
    void repeatOwnPeriod(CMusicPhrase& phrase) const;
    double shortestBeats() const;
    double longestBeats() const;
};
