#pragma once

#include "core/music/MusicPerformer.h"

#include <cstdint>

// One performer as a performance plays it: a copy of the composed performer, whose phrase,
// notes, level and pan the performance changes, and where it stands in its notes.
class CMusicPerformerRun {
public:
    // Copies performer, bound to params, with room for what a performance builds.
    void load(const CMusicPerformer& performer, CMusicParams* params);
    // Back to the performer's first phrase, before its first note.
    void reset();
    void beginPhrase(const CMusicPhrase& patternPhrase, bool newPatternPhrase);

    CMusicPerformer part;
    std::int32_t noteCursor = -1;
    std::int32_t currentPitch = -1;
    std::int32_t soundingPitch = -1;
    double noteStart = 0.0;
    double remainingNote = 0.0;
    double remainingGate = 0.0;
    bool released = true;

private:
    // Where a phrase is built while the piece plays, kept so that its room is kept.
    CMusicPhrase reference_;
    CMusicPhrase phrase_;
};
