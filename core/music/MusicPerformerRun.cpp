#include "core/music/MusicPerformerRun.h"

#include "core/base/Random.h"
#include "core/music/MusicParams.h"

#include <algorithm>

void CMusicPerformerRun::load(const CMusicPerformer& performer, CMusicParams* params) {
    part = performer;
    part.params = params;
    for (CMusicPhrase* phrase : {&part.firstPhrase, &part.currentPhrase, &reference_, &phrase_}) {
        phrase->params = params;
        phrase->reserveForPlay(*params);
    }
    part.notes.reserve(static_cast<std::size_t>(std::max(params->stepCount(), 0)));
    reset();
}

void CMusicPerformerRun::reset() {
    part.currentPhrase = part.firstPhrase;
    part.notes = part.currentPhrase.notes;
    noteCursor = -1;
    currentPitch = -1;
    soundingPitch = -1;
    released = true;
    noteStart = 0.0;
    remainingNote = 0.0;
    remainingGate = 0.0;
}

void CMusicPerformerRun::beginPhrase(const CMusicPhrase& patternPhrase, bool newPatternPhrase) {
    CMusicParams* params = part.params;
    CMusicPhrase& current = part.currentPhrase;
    current = part.firstPhrase;
    const bool repeats = part.pitchMode == PhraseModeRepeat || part.rhythmMode == PhraseModeRepeat;
    if (repeats && newPatternPhrase) {
        params->variationProbability = params->improvisation;
        if (params->renewalMode == 1) {
            current.create(params, params->stepCount(), part.shortestBeats(), part.longestBeats());
        } else {
            reference_ = current;
            current.generate(params, reference_);
        }
    }
    part.repeatOwnPeriod(current);

    CMusicPhrase& phrase = phrase_;
    phrase = patternPhrase;
    phrase.params = params;
    phrase.pitchMode = part.pitchMode;
    phrase.rhythmMode = part.rhythmMode;
    phrase.pitchPerStep = current.pitchPerStep;
    phrase.noteStartPerStep = current.noteStartPerStep;
    phrase.pitchPerStep.resize(static_cast<std::size_t>(std::max(phrase.stepCount, 0)), 0);
    phrase.noteStartPerStep.resize(static_cast<std::size_t>(std::max(phrase.stepCount, 0)), 0);
    if (part.pitchMode != PhraseModeRepeat) {
        const int first = patternPhrase.notes.empty() ? 60 : patternPhrase.notes.front().pitch;
        const int last = patternPhrase.notes.empty() ? 60 : patternPhrase.notes.back().pitch;
        phrase.buildMelody(first, last, params->intervalRange, patternPhrase);
        for (std::int32_t& pitch : phrase.pitchPerStep)
            pitch += part.centrePitch - 60;
    }
    if (part.rhythmMode != PhraseModeRepeat)
        phrase.buildRhythm(part.shortestNote, part.longestNote, patternPhrase);
    phrase.buildNotes();
    // A swap, so that both keep their room.
    part.notes.swap(phrase.notes);
    if (const CMusicInstrument* row = part.instrumentRow()) {
        for (CMusicNote& note : part.notes) {
            if (note.pitch > row->highestKey) {
                while (note.pitch > row->highestKey)
                    note.pitch -= 12;
            } else {
                while (note.pitch < row->lowestKey)
                    note.pitch += 12;
            }
        }
    }
    noteCursor = -1;

    const double b = part.baseLevel;
    const double d = params->improvisation;
    part.level = part.level - d / 32 + getRandom01() * d / 16;
    part.level = std::min(std::max(part.level, std::max(b - d / 8, 0.0)), std::min(b + d / 8, 1.0));
}
