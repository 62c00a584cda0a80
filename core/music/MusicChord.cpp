#include "core/music/MusicChord.h"

#include "core/music/MusicScale.h"

#include <algorithm>

CChordTones::CChordTones(std::initializer_list<std::int16_t> tones)
    : size_(std::min(tones.size(), kCapacity)) {
    std::copy_n(tones.begin(), size_, values_.begin());
}

bool CChordTones::resize(std::size_t count) {
    if (count > kCapacity)
        return false;
    std::fill(values_.begin() + static_cast<std::ptrdiff_t>(size_),
              values_.begin() + static_cast<std::ptrdiff_t>(std::max(count, size_)), 0);
    size_ = count;
    return true;
}

bool CChordTones::operator==(const CChordTones& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
}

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
