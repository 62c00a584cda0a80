#include "core/music/MusicChord.h"

#include "core/music/MusicScale.h"

void CMusicChord::set(int newRoot, double newLength) {
    root = static_cast<std::int16_t>(newRoot);
    length = newLength;
    tones = {static_cast<std::int16_t>(newRoot % 7), static_cast<std::int16_t>((newRoot + 2) % 7),
             static_cast<std::int16_t>((newRoot + 4) % 7)};
}

bool CMusicChord::hasTone(int pitch, const CMusicScale& scale) const {
    for (const std::int16_t tone : tones) {
        if (pitch % 12 == scale.semitoneOf(tone))
            return true;
    }
    return false;
}
