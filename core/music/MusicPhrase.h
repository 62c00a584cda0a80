#pragma once

#include "core/music/MusicChord.h"
#include "core/music/MusicNote.h"

#include <cstdint>
#include <vector>

class CMusicParams;

// How a phrase is built against a reference (pitch mode for pitches, rhythm mode for starts).
enum TypePhraseMode : std::int32_t {
    PhraseModeCopy = 0,
    PhraseModeVary = 1,
    PhraseModeRepeat = 2,
    PhraseModeCreate = 3,
};

// The bars of one phrase on the grid: chords, a pitch and a note-start flag per step.
class CMusicPhrase {
public:
    // A phrase built from nothing; shortest and longest in beats.
    void create(CMusicParams* params, int steps, double shortest, double longest);
    // A variation of reference.
    void generate(CMusicParams* params, const CMusicPhrase& reference);
    void buildNotes();
    // Room for every phrase that params lets a performance build in this one, so that
    // building them allocates nothing.
    void reserveForPlay(const CMusicParams& params);

    // Rebuilds the pitches of [0, steps) from startPitch to endPitch against reference.
    void buildMelody(int startPitch, int endPitch, double range, const CMusicPhrase& reference);
    // Rebuilds the note starts with shortest and longest in grid steps against reference.
    void buildRhythm(int shortest, int longest, const CMusicPhrase& reference);
    // Makes the first period of p beats repeat over the phrase.
    void repeatPitches(int periodBeats);
    void repeatNoteStarts(int periodBeats);

    // The stored record (core/music/MusicSerialize.h), read by the layout of documentVersion.
    template <class Archive> void Serialize(Archive& ar, int documentVersion);

    CMusicParams* params = nullptr;
    std::vector<CMusicChord> chords;
    std::vector<CMusicNote> notes;
    std::int32_t stepCount = 0;
    std::vector<std::int32_t> chordPerStep;
    std::vector<std::int32_t> pitchPerStep;
    std::vector<std::uint8_t> noteStartPerStep;
    std::int32_t pitchMode = PhraseModeCreate;
    std::int32_t rhythmMode = PhraseModeCreate;

private:
    void buildChords(int firstBar, int previousRoot);
    void buildChordPerStep();
    void melody(int s, int e, int ps, int pe, double range, const CMusicPhrase& reference);
    void splitRhythm(int s, int e, int shortest, int longest, const CMusicPhrase& reference);
    bool copiesSpan(int mode, int n, const CMusicPhrase& reference) const;
    template <class T> static void repeatPeriod(std::vector<T>& values, int q);
    int periodSteps(int periodBeats) const;
};
