#include "core/music/MusicValidation.h"

#include "core/music/Music.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kCatalogueRows = 49;
constexpr int kMaxPerformers = 127 + 5;
constexpr int kMaxSteps = 16 * 64 * 8;
constexpr int kMaxPhrases = 100;

bool isMode(int mode) {
    return mode >= 0 && mode <= 3;
}

bool isFinite(double value) {
    return std::isfinite(value);
}

// Pitches the composer produces stay near the keyboard; far-off values would make octave
// folding spin.
bool isPitch(int pitch) {
    return pitch >= -128 && pitch <= 255;
}

bool isValidPhrase(const CMusicPhrase& phrase, int steps, bool mustBeBuilt) {
    if (phrase.stepCount != steps && (mustBeBuilt || phrase.stepCount != 0))
        return false;
    const auto size = static_cast<std::size_t>(phrase.stepCount);
    if (phrase.chordPerStep.size() != size || phrase.pitchPerStep.size() != size ||
        phrase.noteStartPerStep.size() != size)
        return false;
    if (!isMode(phrase.pitchMode) || !isMode(phrase.rhythmMode))
        return false;
    if (phrase.stepCount > 0 && (phrase.chords.empty() || phrase.notes.empty()))
        return false;
    for (const CMusicChord& chord : phrase.chords) {
        if (chord.root < 0 || chord.root > 6 || !isFinite(chord.length))
            return false;
        for (const auto tone : chord.tones)
            if (tone < 0 || tone > 6)
                return false;
    }
    for (const CMusicNote& note : phrase.notes)
        if (!isPitch(note.pitch) || !isFinite(note.length) || note.length < 0)
            return false;
    for (const int root : phrase.chordPerStep)
        if (root < 0 || root > 6)
            return false;
    return std::all_of(phrase.pitchPerStep.begin(), phrase.pitchPerStep.end(), isPitch);
}

bool isValidParams(const CMusicParams& params) {
    const int bars = params.barsPerPhrase;
    if (bars < 1 || bars > 16 || (bars & (bars - 1)) != 0)
        return false;
    if (params.beatsPerBar < 1 || params.beatsPerBar > 64)
        return false;
    if (!isFinite(params.gridStep) || params.gridStep <= 0)
        return false;
    const double steps = bars * params.beatsPerBar / params.gridStep;
    if (steps < 1 || steps > kMaxSteps)
        return false;
    for (const double length : {params.shortestNote, params.longestNote})
        if (!isFinite(length) || length <= 0)
            return false;
    for (const double value : {params.twoChordProbability, params.intervalRange,
                               params.baseVariationProbability, params.improvisation})
        if (!isFinite(value))
            return false;
    if (params.phraseCount < 1 || params.phraseCount > kMaxPhrases)
        return false;
    if (params.repetitions < 0 || !isMode(params.patternMode))
        return false;
    if (params.renewalMode < 1 || params.renewalMode > 3)
        return false;
    if (params.positionMode < 0 || params.positionMode > 2)
        return false;
    if (params.drumKit < 0 || params.drumKit > 6 || params.performerCount < 0)
        return false;
    return std::all_of(params.instrumentSet.begin(), params.instrumentSet.end(),
                       [](int index) { return index >= 0 && index < kCatalogueRows; });
}

bool isValidPerformer(const CMusicPerformer& performer, int steps) {
    if (performer.percussion ? performer.instrument < 0 || performer.instrument > 127
                             : performer.instrument < 0 || performer.instrument >= kCatalogueRows)
        return false;
    if (!isMode(performer.pitchMode) || !isMode(performer.rhythmMode))
        return false;
    if (performer.shortestNote < 1 || performer.longestNote < 1 || performer.repeatPeriod < 0)
        return false;
    if (performer.channel < 0 || performer.channel >= kMaxPerformers)
        return false;
    for (const int pitch : {performer.centrePitch, performer.lowestPitch, performer.highestPitch})
        if (!isPitch(pitch))
            return false;
    for (const double value : {performer.baseLevel, performer.level})
        if (!isFinite(value))
            return false;
    for (const CMusicNote& note : performer.notes)
        if (!isPitch(note.pitch) || !isFinite(note.length) || note.length < 0)
            return false;
    return isValidPhrase(performer.firstPhrase, steps, true) &&
           isValidPhrase(performer.currentPhrase, steps, false);
}
} // namespace

bool isValidComposition(const CMusic& music) {
    const CMusicParams& params = music.params;
    if (!isValidParams(params))
        return false;
    const int steps = params.stepCount();
    if (music.performers.size() > static_cast<std::size_t>(kMaxPerformers))
        return false;
    for (const CMusicPerformer& performer : music.performers)
        if (!isValidPerformer(performer, steps))
            return false;
    const auto& phrases = music.pattern.phrases;
    if (phrases.size() != static_cast<std::size_t>(params.phraseCount))
        return false;
    // Every stored phrase is played in the first two pattern modes, only the first in the others.
    const bool allPlayed = params.patternMode <= 1;
    for (std::size_t i = 0; i < phrases.size(); ++i)
        if (!isValidPhrase(phrases[i], steps, i == 0 || allPlayed))
            return false;
    return isValidPhrase(music.pattern.currentPhrase, steps, false);
}
