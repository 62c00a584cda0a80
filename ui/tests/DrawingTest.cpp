/*
 * Checks the drawing functions, the colour helpers and the scroll bar model by painting on small
 * in-memory canvases and reading single pixels back. A fresh Canvas is transparent, so an alpha of
 * 0 or an ink count of 0 means that nothing was drawn there. Tests of blending first fill the
 * canvas with an opaque colour. Most sample points lie a little inside a shape, where antialiased
 * edges cannot disturb them.
 */
#include "ui/Drawing.h"
#include "ui/ScrollBarModel.h"
#include "ui/Theme.h"

#include "ui/tests/Pixels.h"
#include "ui/tests/ScopedDisplayScale.h"

#include <gtest/gtest.h>

#include <cstdlib>

using uitest::Canvas;
using uitest::near;

TEST(DrawBox, DrawsNothingForEmptyOrHugeRectangles) {
    // The first three are empty in width, empty in height and reversed. The last two are 10000
    // pixels long and do overlap the 40 x 40 canvas, so clipping alone would not keep it blank:
    // drawBox() has to refuse them.
    const RECT cases[] = {
        {10, 10, 10, 20}, {10, 10, 20, 10}, {20, 10, 10, 20}, {0, 0, 10000, 10}, {0, 0, 10, 10000}};
    for (const RECT& r : cases) {
        Canvas canvas(40, 40);
        drawBox(canvas.dc(), r, CColor(255), CColorPair(CColor(200)), 1, 0, 1.0);
        EXPECT_EQ(canvas.inkCount(), 0)
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(DrawBox, BorderFramesTheGradientFill) {
    Canvas canvas(20, 40);
    drawBox(canvas.dc(), {0, 0, 20, 40}, CColor(130), kUiButtonGradient, 1, 0, 1.0);
    EXPECT_TRUE(near(canvas.at(0, 20), CColor(130)));
    EXPECT_TRUE(near(canvas.at(19, 20), CColor(130)));
    EXPECT_TRUE(near(canvas.at(10, 0), CColor(130)));
    EXPECT_TRUE(near(canvas.at(10, 39), CColor(130)));
    // Inside, the gradient runs from its first colour at the top to its second.
    EXPECT_TRUE(near(canvas.at(10, 1), CColor(100), 3));
    EXPECT_TRUE(near(canvas.at(10, 38), CColor(40), 3));
}

TEST(DrawBox, HalfAlphaBlendsOverWhatIsThere) {
    Canvas canvas(10, 10);
    canvas.fill(CColor(0));
    // The border width is 0, so only the fill shows: 200 at half alpha over 0 gives 100.
    drawBox(canvas.dc(), {0, 0, 10, 10}, CColor(0), CColorPair(CColor(200)), 0, 0, 0.5);
    EXPECT_TRUE(near(canvas.at(5, 5), CColor(100)));
}

TEST(DrawBox, RoundedBoxLeavesItsCornersAlone) {
    Canvas canvas(30, 30);
    drawBox(canvas.dc(), {0, 0, 30, 30}, CColor(255), CColorPair(CColor(200)), 1, 6, 1.0);
    // With a radius of 6 the corner pixel lies outside the arc and has to stay transparent, so
    // that the background shows through.
    EXPECT_EQ(canvas.at(0, 0).alpha, 0);
    EXPECT_TRUE(near(canvas.at(15, 15), CColor(200)));
}

TEST(FillGradientRect, EqualColoursFillSolidAndTheFirstIsOnTop) {
    Canvas canvas(10, 100);
    fillGradientRect(canvas.cr(), 0, 0, 10, 50, CColor(90), CColor(90), 1.0);
    // The coordinates are two corners, not a corner and a size: this call covers rows 50 to 99,
    // right below the first one. The colours differ in hue to show which end is on top.
    fillGradientRect(canvas.cr(), 0, 50, 10, 100, CColor(250, 0, 0), CColor(0, 0, 250), 1.0);
    EXPECT_TRUE(near(canvas.at(5, 0), CColor(90), 0));
    EXPECT_TRUE(near(canvas.at(5, 49), CColor(90), 0));
    EXPECT_GT(canvas.at(5, 50).red, 240);
    EXPECT_GT(canvas.at(5, 99).blue, 240);
}

TEST(FillThroughMask, KeepsAlphaAndTakesTheColour) {
    Canvas canvas(10, 10);
    cairo_set_source_rgba(canvas.cr(), 1, 0, 0, 0.5);
    cairo_rectangle(canvas.cr(), 0, 0, 5, 10);
    cairo_fill(canvas.cr());
    fillThroughMask(canvas.cr(), 0, 0, 10, 10, CColor(230));
    const uitest::Pixel inked = canvas.at(2, 5);
    // Half alpha is stored as 128 and must survive the recolouring. Cairo keeps colours
    // premultiplied in 8 bits: 230 becomes about 115 and reads back as about 229, hence the
    // tolerance of 2 on the colour. Green was 0 before, so 230 there proves that the old colour is
    // gone.
    EXPECT_NEAR(inked.alpha, 128, 1);
    EXPECT_NEAR(inked.red, 230, 2);
    EXPECT_NEAR(inked.green, 230, 2);
    EXPECT_EQ(canvas.at(7, 5).alpha, 0);
}

TEST(Colours, LightenDarkenAndShade) {
    struct Case {
        CColor in;
        void (*change)(CColor&);
        CColor expected;
    };
    const Case cases[] = {
        {CColor(100), lightenColor, CColor(115)}, // 100 + 155 * 0.1
        {CColor(100), darkenColor, CColor(70)},
        {CColor(255, 150, 0), darkenColor, CColor(179, 105, 0)},
        {CColor(255), lightenColor, CColor(255)},
    };
    for (const Case& c : cases) {
        CColor color = c.in;
        c.change(color);
        EXPECT_LE(std::abs(color.red - c.expected.red), 1);
        EXPECT_LE(std::abs(color.green - c.expected.green), 1);
        EXPECT_LE(std::abs(color.blue - c.expected.blue), 1);
    }
    const CColorPair shaded = shadeColorPair(CColorPair(CColor(200), CColor(100)));
    EXPECT_LE(std::abs(shaded.first.red - 170), 1);
    EXPECT_LE(std::abs(shaded.second.red - 85), 1);
}

TEST(DpiScale, FontHeightAndEstimatedWidthFollowTheScale) {
    uitest::ScopedDisplayScale displayScale(1.5);
    CFont font;
    createUiFont(font, 12, true);
    LOGFONT lf;
    font.GetLogFont(&lf);
    // 12 * 1.5 = 18. The sign matters: a negative lfHeight asks for the character height, a
    // positive one for the taller cell height.
    EXPECT_EQ(lf.lfHeight, -18);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfFaceName, "Segoe UI");
    EXPECT_EQ(lf.lfQuality, 5);
    // 18 * (4 + 1.05) * 0.48
    EXPECT_EQ(estimateTextWidth("abcd"), 43);
    createUiFont(font, 10, false);
    font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -15);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
}

TEST(MeasureText, LongerTextIsWider) {
    CFont font;
    createUiFont(font, 12, false);
    const SIZE shortText = measureText("ab", font);
    const SIZE longText = measureText("abababab", font);
    // The text is four times as long; asking for three times leaves room for rounding and spacing
    // in the font.
    EXPECT_GT(shortText.cx, 0);
    EXPECT_GT(longText.cx, 3 * shortText.cx);
    EXPECT_GT(shortText.cy, 10);
}

TEST(DrawFadeCurve, NothingOnOnePixelAndFadeInRisesToTheRight) {
    Canvas narrow(10, 10);
    drawFadeCurve(narrow.dc(), false, {3, 0, 4, 10}, Linear, CColor(255), 1);
    EXPECT_EQ(narrow.inkCount(), 0);

    Canvas canvas(41, 41);
    drawFadeCurve(canvas.dc(), false, {0, 0, 41, 41}, Linear, CColor(255), 2);
    // A fade-in runs from the bottom left to the top right and a fade-out from the top left to the
    // bottom right. Points one pixel in from the corners tell them apart, and the top or bottom
    // left corner must stay empty in each case.
    EXPECT_GT(canvas.at(1, 39).alpha, 0);
    EXPECT_GT(canvas.at(39, 1).alpha, 0);
    EXPECT_EQ(canvas.at(1, 1).alpha, 0);

    Canvas out(41, 41);
    drawFadeCurve(out.dc(), true, {0, 0, 41, 41}, Linear, CColor(255), 2);
    EXPECT_GT(out.at(1, 1).alpha, 0);
    EXPECT_GT(out.at(39, 39).alpha, 0);
    EXPECT_EQ(out.at(1, 39).alpha, 0);
}

TEST(DrawGraphCurve, PointMarkersOfActiveAndInactiveCurves) {
    const std::vector<CDPoint> three{{0, 0.5}, {0.5, 0.5}, {1, 0.5}};
    const std::vector<CDPoint> two{{0, 0.5}, {1, 0.5}};
    const RECT area{0, 0, 100, 100};
    // Line width 0 leaves only the markers.
    Canvas inactive(100, 100);
    // An inactive curve marks only its inner points. Of three points that is the middle one, at
    // (50, 50); the curve of two points below has none and leaves the canvas blank.
    drawGraphCurve(inactive.dc(), three, {}, area, false, CColor(255), -1, 0, 1);
    EXPECT_EQ(inactive.inkCount(), 25); // one 5 x 5 square at the middle point
    EXPECT_GT(inactive.at(50, 50).alpha, 0);

    Canvas inactiveTwo(100, 100);
    drawGraphCurve(inactiveTwo.dc(), two, {}, area, false, CColor(255), -1, 0, 1);
    EXPECT_EQ(inactiveTwo.inkCount(), 0);

    Canvas active(100, 100);
    drawGraphCurve(active.dc(), {{0.5, 0.5}}, {}, area, true, CColor(255), 0, 0, 1);
    // The one point shows at the left edge with its ring.
    EXPECT_GT(active.inkCount(), 0);
    EXPECT_GT(active.at(3, 50).alpha, 0);
    EXPECT_GT(active.at(7, 50).alpha, 0);
    EXPECT_EQ(active.at(50, 50).alpha, 0);

    Canvas none(100, 100);
    drawGraphCurve(none.dc(), {}, {}, area, true, CColor(255), 0, 2, 1);
    EXPECT_EQ(none.inkCount(), 0);
}

TEST(DrawLevelMeterBar, HorizontalHalfLevelFillsTheLeftHalfGreen) {
    Canvas canvas(100, 10);
    drawLevelMeterBar(canvas.dc(), 0.5, {0, 0, 100, 10}, CColor(20), 0, CColor(0), false, false);
    // At half level the bar ends at column 50, so column 1 is filled and column 75 still shows the
    // background. The low end of the bar is green.
    const uitest::Pixel left = canvas.at(1, 5);
    EXPECT_GT(left.green, 240);
    EXPECT_LT(left.red, 20);
    EXPECT_TRUE(near(canvas.at(75, 5), CColor(20)));

    Canvas root(100, 10);
    drawLevelMeterBar(root.dc(), 0.25, {0, 0, 100, 10}, CColor(20), 0, CColor(0), false, true);
    // The last argument selects a square-root scale: the root of 0.25 is 0.5, so the bar ends at
    // column 50. On a linear scale it would end at 25 and column 45 would be background.
    EXPECT_FALSE(near(root.at(45, 5), CColor(20)));
    EXPECT_TRUE(near(root.at(55, 5), CColor(20)));
}

TEST(DrawLevelMeterBar, VerticalFillsFromTheBottom) {
    Canvas canvas(10, 100);
    drawLevelMeterBar(canvas.dc(), 0.5, {0, 0, 10, 100}, CColor(20), 0, CColor(0), true, false);
    EXPECT_GT(canvas.at(5, 98).green, 240);
    EXPECT_TRUE(near(canvas.at(5, 25), CColor(20)));
}

TEST(DrawSegmentBlock, FadeAreasAreDarkerThanTheBody) {
    Canvas canvas(100, 30);
    drawSegmentBlock(canvas.dc(), {0, 0, 100, 30}, 20, 0, CColor(0, 0, 200), false);
    // Column 10 lies within the 20-pixel fade at the left and column 50 in the body. The sum of
    // the channels serves as brightness.
    const uitest::Pixel fade = canvas.at(10, 15);
    const uitest::Pixel body = canvas.at(50, 15);
    EXPECT_LT(fade.blue + fade.red + fade.green, body.blue + body.red + body.green);
    // Body colours keep the hue: blue dominates.
    EXPECT_GT(body.blue, body.red);
}

TEST(DrawScrollBar, EmptyThumbDrawsOnlyTheTrack) {
    Canvas canvas(20, 100);
    drawScrollBar(canvas.dc(), {0, 0, 20, 100}, RECT{});
    EXPECT_TRUE(near(canvas.at(10, 50), CColor(45)));
    EXPECT_TRUE(near(canvas.at(0, 0), CColor(45), 30) || canvas.at(0, 0).alpha > 0);
    drawScrollBar(canvas.dc(), {0, 0, 20, 100}, {5, 10, 15, 40});
    EXPECT_TRUE(near(canvas.at(10, 25), CColor(130)));
}

TEST(DrawPlayheadMarker, FillsWithTheAccentAtHalfAlpha) {
    Canvas canvas(40, 40);
    canvas.fill(CColor(0));
    drawPlayheadMarker(canvas.dc(), 10, 10, 30, 30);
    const uitest::Pixel inside = canvas.at(14, 25);
    // 255 and 150 at half alpha over black give 128 and 75.
    EXPECT_NEAR(inside.red, 128, 3);
    EXPECT_NEAR(inside.green, 75, 3);
}

TEST(DrawImageFile, ScalesToTheWidthKeepingTheProportions) {
    Canvas canvas(400, 200);
    // ORVEN_DATA_DIR has to be set before the test runs, as std::string cannot be built from a
    // null pointer.
    const std::string banner = std::string(std::getenv("ORVEN_DATA_DIR")) + "/UI/banner.png";
    EXPECT_TRUE(drawImageFile(canvas.dc(), banner, {10, 20}, 300)); // 600 x 150 -> 300 x 75
    // The image covers columns 10 to 310 and rows 20 to 95. The points lie just inside its top and
    // bottom and just outside its left, bottom and right edges.
    EXPECT_EQ(canvas.at(5, 50).alpha, 0);
    EXPECT_EQ(canvas.at(20, 22).alpha, 255);
    EXPECT_EQ(canvas.at(20, 93).alpha, 255);
    EXPECT_EQ(canvas.at(20, 97).alpha, 0);
    EXPECT_EQ(canvas.at(311, 50).alpha, 0);
    EXPECT_FALSE(drawImageFile(canvas.dc(), "/nonexistent/banner.png", {0, 0}, 100));
}

TEST(ScrollBarModelPaint, TrackThumbAndEdgeLine) {
    Canvas canvas(20, 100);
    CScrollBarModel model;
    model.setGeometry(true, 0, 0, 20, 100, 10, 20); // thumb over the upper half
    model.paint(canvas.dc());
    EXPECT_TRUE(near(canvas.at(0, 50), CColor(130)));  // the edge line
    EXPECT_TRUE(near(canvas.at(10, 25), CColor(130))); // the thumb
    EXPECT_TRUE(near(canvas.at(10, 75), CColor(45)));  // the track
    Canvas full(20, 100);
    CScrollBarModel all;
    // 3 * 20 = 60 fits into the length of 100, so there is nothing to scroll and no thumb. Above,
    // 10 * 20 = 200 is twice the length, which gives a thumb of half the track.
    all.setGeometry(true, 0, 0, 20, 100, 3, 20);
    all.paint(full.dc());
    EXPECT_TRUE(near(full.at(10, 25), CColor(45)));
}

TEST(DrawBarBackground, GradientWithAnOptionalAccentBaseline) {
    Canvas canvas(50, 20);
    drawBarBackground(canvas.dc(), {0, 0, 50, 20}, true);
    EXPECT_TRUE(near(canvas.at(25, 0), CColor(70), 2));
    // The baseline replaces the last row with the plain accent, hence the tolerance of 0. Without
    // it the same row shows the dark end of the gradient.
    EXPECT_TRUE(near(canvas.at(25, 19), CColor(255, 150, 0), 0));
    Canvas plain(50, 20);
    drawBarBackground(plain.dc(), {0, 0, 50, 20}, false);
    EXPECT_TRUE(near(plain.at(25, 19), CColor(41), 2));
}
