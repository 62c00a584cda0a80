#pragma once

#include <string>
#include <utility>

namespace testsupport::display {

// A rectangle on the screen, in screen pixels.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(int px, int py) const {
        return px >= x && px < right() && py >= y && py < bottom();
    }
};

// The pixels of a part of the screen (by default all of it), addressed in screen
// coordinates.
class Screenshot {
public:
    struct Rgb {
        int r, g, b;
        bool operator==(const Rgb&) const = default;
    };

    Screenshot() = default;
    Screenshot(Rect area, std::string rgb) : area_(area), pixels_(std::move(rgb)) {}

    bool valid() const {
        return !area_.empty() && pixels_.size() == 3u * area_.width * area_.height;
    }
    const Rect& area() const { return area_; }
    // Row by row, three bytes a pixel.
    const std::string& rgb() const { return pixels_; }
    // Black outside the shot's area.
    Rgb at(int x, int y) const;

    bool accent(int x, int y) const { return at(x, y) == Rgb{255, 150, 0}; }
    bool grey(int x, int y, int level) const { return at(x, y) == Rgb{level, level, level}; }
    // The accent and the shades drawn from it (text, translucent marker, meters).
    bool orangeish(int x, int y) const;
    int countOrange(int left, int top, int right, int bottom) const;
    // The first and last column in [left, right] on row y whose pixel passes the test;
    // -1, -1 when none does.
    template <class Test> std::pair<int, int> span(int left, int right, int y, Test test) const {
        int first = -1, last = -1;
        for (int x = left; x <= right; ++x) {
            if (test(x, y)) {
                if (first == -1)
                    first = x;
                last = x;
            }
        }
        return {first, last};
    }
    // The pixels that differ from another shot inside a rectangle.
    int differingPixels(const Screenshot& other, Rect inside) const;

    // The area as a grey picture (PGM), each pixel `scale` times as wide and high, dark text
    // on a light ground whatever the screen shows: what OCR reads best.
    std::string greyPicture(Rect part, int scale) const;

private:
    Rect area_;
    std::string pixels_;
};

} // namespace testsupport::display
