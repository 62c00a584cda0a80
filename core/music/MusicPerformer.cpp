#include "core/music/MusicPerformer.h"

#include "core/music/MusicParams.h"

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
