#pragma once

// A line of the program's text found on the screen, ink for ink, by laying it out here in
// the font the program draws it with.

#include "shell/tests/display/ProgramScreen.h"
#include "ui/Theme.h"
#include "ui/tests/Pixels.h"

#include <algorithm>
#include <string>
#include <vector>

namespace programrun {

// How well `text`, laid out in the UI font of `fontSize` (scale 1), matches the screen inside
// `area` at its best place: the share of the text's pixels (its ink and the clear pixels
// between) that the screen shows alike. Light pixels on the screen count as ink.
inline double textMatch(const Shot& screen, const Geometry& area, const std::string& text,
                        double fontSize) {
    CFont font;
    createUiFont(font, fontSize, false);
    uitest::Canvas canvas(400, 40);
    canvas.dc()->SelectObject(&font);
    canvas.dc()->SetTextColor(RGB(255, 255, 255));
    canvas.dc()->SetBkMode(TRANSPARENT);
    CRect line(0, 0, 400, 40);
    canvas.dc()->DrawText(text, &line, DT_LEFT | DT_TOP | DT_SINGLELINE);
    struct Sample {
        int x, y;
        bool ink;
    };
    std::vector<Sample> samples;
    int right = 0, bottom = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 400; ++x) {
            const int alpha = canvas.at(x, y).alpha;
            if (alpha > 160 || alpha == 0)
                samples.push_back({x, y, alpha > 160});
            if (alpha > 160) {
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    // Only the text's own box counts, not the clear canvas beyond it.
    std::erase_if(samples, [&](const Sample& s) { return s.x > right || s.y > bottom; });
    std::vector<char> ink(static_cast<std::size_t>(area.width) * area.height);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const Shot::Rgb c = screen.at(area.x + x, area.y + y);
            ink[y * area.width + x] = c.r > 150 && c.g > 150 && c.b > 150;
        }
    const int count = static_cast<int>(samples.size());
    double best = 0;
    for (int top = 0; top + bottom < area.height; ++top)
        for (int left = 0; left + right < area.width; ++left) {
            // A place stops being counted once it misses more than the best one so far.
            const int allowed = count - static_cast<int>(best * count);
            int missed = 0;
            for (const Sample& s : samples) {
                missed += (ink[(top + s.y) * area.width + left + s.x] != 0) != s.ink;
                if (missed > allowed)
                    break;
            }
            if (missed <= allowed)
                best = std::max(best, static_cast<double>(count - missed) / count);
        }
    return best;
}

} // namespace programrun
