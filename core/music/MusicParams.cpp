#include "core/music/MusicParams.h"

int CMusicParams::stepCount() const {
    if (gridStep <= 0.0)
        return 0;
    return static_cast<int>(barsPerPhrase * beatsPerBar / gridStep);
}
