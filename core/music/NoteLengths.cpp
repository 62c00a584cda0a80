#include "core/music/NoteLengths.h"

#include "core/base/Random.h"
#include "core/music/MusicParams.h"

#include <algorithm>

namespace {
int indexOfLength(double beats) {
    for (std::size_t i = 0; i < kMusicNoteLengths.size(); ++i) {
        if (kMusicNoteLengths[i] == beats)
            return static_cast<int>(i);
    }
    return -1;
}
} // namespace

std::pair<double, double> pickNoteLengths(const CMusicParams& params, bool sustained) {
    const int shortest = indexOfLength(params.shortestNote);
    const int longest = indexOfLength(params.longestNote);
    if (shortest < 0 || longest < 0)
        return {0.125, 2.0};
    int a = std::max(sustained ? 2 : 0, shortest);
    a += static_cast<int>(getRandom01() * (longest - a + 1));
    a = std::min(a, 4);
    const double first = kMusicNoteLengths[static_cast<std::size_t>(a)];
    a += static_cast<int>(getRandom01() * (longest - a + 1));
    const double second = kMusicNoteLengths[static_cast<std::size_t>(std::min(a, 4))];
    return {first, second};
}
