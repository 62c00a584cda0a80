#include "core/music/MusicPerformer.h"

#include "core/base/Random.h"
#include "core/music/MusicParams.h"

#include <algorithm>

double CMusicPerformer::shortestBeats() const {
    return shortestNote * params->gridStep;
}

double CMusicPerformer::longestBeats() const {
    return longestNote * params->gridStep;
}

const CMusicInstrument* CMusicPerformer::instrumentRow() const {
    if (percussion || !params || !params->catalogue || instrument < 0 ||
        instrument >= static_cast<int>(params->catalogue->size()))
        return nullptr;
    return &(*params->catalogue)[static_cast<std::size_t>(instrument)];
}

void CMusicPerformer::repeatOwnPeriod(CMusicPhrase& phrase) const {
    if (pitchMode == PhraseModeRepeat)
        phrase.repeatPitches(repeatPeriod);
    if (rhythmMode == PhraseModeRepeat)
        phrase.repeatNoteStarts(repeatPeriod);
}

void CMusicPerformer::prepare() {
    firstPhrase.create(params, params->stepCount(), shortestBeats(), longestBeats());
    currentPhrase = firstPhrase;
    repeatOwnPeriod(currentPhrase);
    currentPhrase.buildNotes();
}

void CMusicPerformer::reserveForPlay(const CMusicParams& playParams) {
    for (CMusicPhrase* phrase : {&firstPhrase, &currentPhrase, &reference_, &phrase_})
        phrase->reserveForPlay(playParams);
    notes.reserve(static_cast<std::size_t>(std::max(playParams.stepCount(), 0)));
}

void CMusicPerformer::resetForPlay(CMusicParams* newParams) {
    params = newParams;
    firstPhrase.params = params;
    currentPhrase = firstPhrase;
    notes = currentPhrase.notes;
    noteCursor = -1;
    currentPitch = -1;
    soundingPitch = -1;
    released = true;
    noteStart = 0.0;
    remainingNote = 0.0;
    remainingGate = 0.0;
}

void CMusicPerformer::beginPhrase(const CMusicPhrase& patternPhrase, bool newPatternPhrase) {
    currentPhrase = firstPhrase;
    const bool repeats = pitchMode == PhraseModeRepeat || rhythmMode == PhraseModeRepeat;
    if (repeats && newPatternPhrase) {
        params->variationProbability = params->improvisation;
        if (params->renewalMode == 1) {
            currentPhrase.create(params, params->stepCount(), shortestBeats(), longestBeats());
        } else {
            reference_ = currentPhrase;
            currentPhrase.generate(params, reference_);
        }
    }
    repeatOwnPeriod(currentPhrase);

    CMusicPhrase& phrase = phrase_;
    phrase = patternPhrase;
    phrase.params = params;
    phrase.pitchMode = pitchMode;
    phrase.rhythmMode = rhythmMode;
    phrase.pitchPerStep = currentPhrase.pitchPerStep;
    phrase.noteStartPerStep = currentPhrase.noteStartPerStep;
    phrase.pitchPerStep.resize(static_cast<std::size_t>(std::max(phrase.stepCount, 0)), 0);
    phrase.noteStartPerStep.resize(static_cast<std::size_t>(std::max(phrase.stepCount, 0)), 0);
    if (pitchMode != PhraseModeRepeat) {
        const int first = patternPhrase.notes.empty() ? 60 : patternPhrase.notes.front().pitch;
        const int last = patternPhrase.notes.empty() ? 60 : patternPhrase.notes.back().pitch;
        phrase.buildMelody(first, last, params->intervalRange, patternPhrase);
        for (std::int32_t& pitch : phrase.pitchPerStep)
            pitch += centrePitch - 60;
    }
    if (rhythmMode != PhraseModeRepeat)
        phrase.buildRhythm(shortestNote, longestNote, patternPhrase);
    phrase.buildNotes();
    // A swap, so that both keep their room.
    notes.swap(phrase.notes);
    if (const CMusicInstrument* row = instrumentRow()) {
        for (CMusicNote& note : notes) {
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

    const double b = baseLevel;
    const double d = params->improvisation;
    level = level - d / 32 + getRandom01() * d / 16;
    level = std::min(std::max(level, std::max(b - d / 8, 0.0)), std::min(b + d / 8, 1.0));
}
