/*
 * Answers questions about a shot's pixels in screen coordinates and turns a part of it into a grey
 * picture for OCR. The pixel tests, the comparison and the conversion all read through at(), which
 * gives black outside the area or when the byte count doesn't match it, so their loops need no
 * bounds checks.
 */
#include "testsupport/display/Screenshot.h"

#include <algorithm>
#include <vector>

namespace testsupport::display {

Screenshot::Rgb Screenshot::at(int x, int y) const {
    if (!area_.contains(x, y) || !valid())
        return {0, 0, 0};
    // Counted from the area's corner: with the corner at (10, 20) and a width of 100, pixel (12,
    // 21) starts at byte 3 * (1 * 100 + 2) = 306.
    const std::size_t i = 3 * (static_cast<std::size_t>(y - area_.y) * area_.width + (x - area_.x));
    // Without the casts, bytes above 127 would come out negative where char is signed.
    return {static_cast<unsigned char>(pixels_[i]), static_cast<unsigned char>(pixels_[i + 1]),
            static_cast<unsigned char>(pixels_[i + 2])};
}

bool Screenshot::orangeish(int x, int y) const {
    const Rgb c = at(x, y);
    return c.r >= 120 && c.r - c.b >= 100 && c.g < c.r && c.g > c.b;
}

// right and bottom are included here, unlike Rect's right() and bottom().
int Screenshot::countOrange(int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            n += orangeish(x, y);
    return n;
}

int Screenshot::differingPixels(const Screenshot& other, Rect inside) const {
    int n = 0;
    for (int y = inside.y; y < inside.bottom(); ++y)
        for (int x = inside.x; x < inside.right(); ++x)
            n += !(at(x, y) == other.at(x, y));
    return n;
}

std::string Screenshot::greyPicture(Rect part, int scale) const {
    std::vector<int> grey(static_cast<std::size_t>(part.width) * part.height);
    long sum = 0;
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
            const Rgb c = at(part.x + x, part.y + y);
            // The weights add up to 1000, so white stays 255; the accent 255, 150, 0 becomes 164.
            const int level = (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
            grey[static_cast<std::size_t>(y) * part.width + x] = level;
            sum += level;
        }
    // The program draws light text on dark grounds; OCR wants dark on light.
    const bool invert = !grey.empty() && sum / static_cast<long>(grey.size()) < 128;
    const int width = part.width * scale, height = part.height * scale;
    std::string picture = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    const std::size_t header = picture.size();
    picture.resize(header + static_cast<std::size_t>(width) * height);
    // Bilinear, so that the glyphs' edges stay smooth.
    const auto sample = [&](int x, int y) {
        x = std::clamp(x, 0, part.width - 1);
        y = std::clamp(y, 0, part.height - 1);
        return grey[static_cast<std::size_t>(y) * part.width + x];
    };
    for (int y = 0; y < height; ++y) {
        const double sy = (y + 0.5) / scale - 0.5;
        // The cast rounds towards zero, so negative positions are set to -1 by hand: at scale 2
        // row 0 maps to -0.25, giving y0 = -1 and fy = 0.75, and sample() clamps row -1 to 0.
        const int y0 = static_cast<int>(sy < 0 ? -1 : sy);
        const double fy = sy - y0;
        for (int x = 0; x < width; ++x) {
            const double sx = (x + 0.5) / scale - 0.5;
            const int x0 = static_cast<int>(sx < 0 ? -1 : sx);
            const double fx = sx - x0;
            const double top = sample(x0, y0) * (1 - fx) + sample(x0 + 1, y0) * fx;
            const double low = sample(x0, y0 + 1) * (1 - fx) + sample(x0 + 1, y0 + 1) * fx;
            int level = static_cast<int>(top * (1 - fy) + low * fy + 0.5);
            if (invert)
                level = 255 - level;
            picture[header + static_cast<std::size_t>(y) * width + x] = static_cast<char>(level);
        }
    }
    return picture;
}

} // namespace testsupport::display
