/*
 * Draws one-pixel lines with different pen styles into a bitmap and reads them back as text, so
 * that a pattern can be compared as a string. Each style is drawn both across and down, as the two
 * directions must give the same pattern.
 */
#include "platform/testhost/TestHost.h"
#include "platform/window/Dc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The pixels of a 1-pixel line from (2, 2) across 16 pixels, as lit ('#'), unlit ('.') or
// anything between ('~').
std::string linePixels(int style, bool vertical) {
    platform::testhost::TestHost host;
    CBitmap bitmap;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(nullptr, 24, 24);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 24, 24, kBlack);
    CPen pen(style, 1, kWhite);
    dc.SelectObject(&pen);
    dc.MoveTo(2, 2);
    // The end point is not part of the line, so drawing from 2 to 18 covers pixels 2 to 17, the 16
    // that the loop reads.
    dc.LineTo(vertical ? 2 : 18, vertical ? 18 : 2);
    std::string pixels;
    for (int i = 2; i < 18; ++i) {
        // One channel is enough, since black, white and the greys between have equal channels.
        const int red = GetRValue(vertical ? dc.GetPixel(2, i) : dc.GetPixel(i, 2));
        // A line smeared over two pixel rows would come out near half brightness and show as '~',
        // which no expected pattern contains.
        pixels += red > 230 ? '#' : red < 25 ? '.' : '~';
    }
    return pixels;
}

TEST(PenStyle, DotsAndDashesAreSharpOnAndOffPixels) {
    struct Case {
        int style;
        const char* expected;
    };
    // Dots alternate one pixel on and one off. Dashes repeat every 8 pixels, 6 on and 2 off, so 16
    // pixels hold two full periods.
    const Case cases[] = {
        {PS_SOLID, "################"},
        {PS_DOT, "#.#.#.#.#.#.#.#."},
        {PS_DASH, "######..######.."},
    };
    for (const Case& c : cases)
        for (const bool vertical : {false, true}) {
            SCOPED_TRACE(std::to_string(c.style) + (vertical ? " vertical" : " horizontal"));
            EXPECT_EQ(linePixels(c.style, vertical), c.expected);
        }
}

} // namespace
