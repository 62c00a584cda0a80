#include "core/music/MusicParams.h"

int CMusicParams::stepCount() const {
    if (gridStep <= 0.0)
        return 0;
    return static_cast<int>(barsPerPhrase * beatsPerBar / gridStep);
}

void CMusicParams::copyComposition(const CMusicParams& other) {
    const double live[] = {harmony, melody, percussions, drums, ambience, performersShare, tempo};
    *this = other;
    harmony = live[0];
    melody = live[1];
    percussions = live[2];
    drums = live[3];
    ambience = live[4];
    performersShare = live[5];
    tempo = live[6];
}
