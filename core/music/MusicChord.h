#pragma once

#include <cstdint>
#include <vector>

class CMusicScale;

class CMusicChord {
public:
    CMusicChord() = default;
    CMusicChord(int root, double length) { set(root, length); }

    // A triad on the scale: root, third and fifth as degrees.
    void set(int root, double length);
    bool hasTone(int pitch, const CMusicScale& scale) const;

    // The stored record (core/music/MusicSerialize.h), read by the layout of documentVersion.
    template <class Archive> void Serialize(Archive& ar, int documentVersion);

    std::int16_t root = 0;
    double length = 0.0;
    std::vector<std::int16_t> tones;
};
