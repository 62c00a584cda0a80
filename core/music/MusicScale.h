#pragma once

#include <cstdint>
#include <vector>

// The scale every composition uses; only root and mode travel in the stored form.
class CMusicScale {
public:
    CMusicScale() { reset(0, 0); }

    void reset(std::int16_t root, std::int32_t mode);
    // Raises a pitch to the next scale step within its octave.
    int snapPitch(int pitch) const;
    // Semitone above C of scale degree d.
    int semitoneOf(int degree) const;

    std::int16_t root = 0;
    std::int32_t mode = 0;
    std::vector<std::int16_t> steps;
};
