#pragma once

#include <cstdint>

struct CMusicNote {
    std::int32_t pitch = -1;
    double length = 0.0; // beats
    double reserved1 = 0.0;
    double reserved2 = 0.0;

    // The stored record (core/music/MusicSerialize.h), read by the layout of documentVersion.
    template <class Archive> void Serialize(Archive& ar, int documentVersion);
};
