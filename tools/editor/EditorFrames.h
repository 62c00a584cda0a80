#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// The one rule between fractions of a file (view, cursor, selection) and its frames. A
// fraction f stands on frame floor(f x (N - 1)); the guard lets a fraction made from frame
// k as k / (N - 1) land on k again despite rounding. A cursor stands before the frame it is
// on, and the cursor at 1 after the last frame, so that insertions can append.
inline constexpr double kEditorFrameGuard = 1e-6;

inline std::uint32_t editorFrameOf(double fraction, std::uint32_t frames) {
    if (frames <= 1 || !(fraction > 0.0))
        return 0;
    if (fraction >= 1.0)
        return frames - 1;
    double index = std::floor(fraction * (frames - 1) + kEditorFrameGuard);
    return std::min(static_cast<std::uint32_t>(index), frames - 1);
}

// A file of one frame has only fraction 0.
inline double editorFractionOf(std::uint64_t frame, std::uint32_t frames) {
    if (frames <= 1)
        return 0.0;
    return std::min(1.0, static_cast<double>(frame) / (frames - 1));
}

inline std::uint32_t editorInsertionPointOf(double fraction, std::uint32_t frames) {
    return fraction >= 1.0 ? frames : editorFrameOf(fraction, frames);
}

// Left sample in the low word, right in the high word: the reader's and the player's layout.
inline std::int16_t editorSample(std::uint32_t frame, int channel) {
    return static_cast<std::int16_t>(channel == 0 ? frame & 0xffff : frame >> 16);
}

inline std::uint32_t editorFrame(std::int16_t left, std::int16_t right) {
    return static_cast<std::uint16_t>(left) | std::uint32_t{static_cast<std::uint16_t>(right)}
                                                  << 16;
}
