#include "core/music/MusicScale.h"

void CMusicScale::reset(std::int16_t newRoot, std::int32_t newMode) {
    root = newRoot;
    mode = newMode;
    steps = {0, 2, 4, 5, 7, 9, 11};
}

int CMusicScale::snapPitch(int pitch) const {
    const int octave = pitch / 12 * 12;
    const int semitone = pitch % 12;
    for (const std::int16_t step : steps) {
        if (semitone <= step)
            return octave + step;
    }
    return octave;
}

int CMusicScale::semitoneOf(int degree) const {
    if (steps.empty())
        return 0;
    const int count = static_cast<int>(steps.size());
    return steps[static_cast<std::size_t>(((degree % count) + count) % count)];
}
