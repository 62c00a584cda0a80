/*
 * Checks the arithmetic between graph values and pixels without opening a window. One direction
 * turns a lane's start and end, given as session fractions, into columns; the other turns a mouse
 * column into a fraction of the lane and a mouse row into a level. The point hit test joins them
 * by comparing the mouse with the pixel places of the points. Where a lane, strip or plot has no
 * extent to divide by, the mouse conversions return an empty optional.
 */
#include "shell/panes/GraphMapping.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A strip of 784 columns from x 200.
GraphStrip stripAt(double zoom, double viewStart) {
    // The window's end follows from the zoom: zoom 4 from 0.5 shows 0.5 to 0.75.
    return {200, 984, viewStart, viewStart + 1.0 / zoom, zoom};
}

TEST(GraphMapping, LaneColumnsInsideAcrossAndOutsideTheWindow) {
    struct Case {
        const char* name;
        double zoom;
        double viewStart;
        double start;
        double end;
        // Unclipped, so it may lie far off the strip, and rounded down also below zero: 0.4 gives
        // 200 + 784 * (0.4 - 0.5) * 4 = -113.6, hence -114.
        LaneColumns whole;
        // The same columns cut to the strip, or {0, 0} when the lane misses the window altogether.
        LaneColumns visible;
    };
    const Case cases[] = {
        {"session lane, zoom 1", 1, 0, 0, 1, {200, 984}, {200, 984}},
        {"segment lane, zoom 1", 1, 0, 0.25, 0.5, {396, 592}, {396, 592}},
        {"session lane, zoom 4 scrolled", 4, 0.5, 0, 1, {-1368, 1768}, {200, 984}},
        {"segment inside, zoom 4", 4, 0.5, 0.55, 0.6, {356, 513}, {356, 513}},
        {"segment across the left edge", 4, 0.5, 0.4, 0.6, {-114, 513}, {200, 513}},
        {"segment across the right edge", 4, 0.5, 0.7, 0.9, {827, 1454}, {827, 984}},
        {"segment left of the window", 4, 0.5, 0.1, 0.2, {-1055, -741}, {0, 0}},
        {"segment right of the window", 4, 0.5, 0.8, 0.9, {1140, 1454}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GraphStrip strip = stripAt(c.zoom, c.viewStart);
        const LaneColumns whole = laneColumns(strip, c.start, c.end);
        const LaneColumns visible = visibleLaneColumns(strip, c.start, c.end);
        EXPECT_EQ(whole.start, c.whole.start);
        EXPECT_EQ(whole.end, c.whole.end);
        EXPECT_EQ(visible.start, c.visible.start);
        EXPECT_EQ(visible.end, c.visible.end);
    }
}

// Beside the lane and on its edge columns the fraction is limited, never -1: a press
// there once put a point out of order, a drag past the right end sent it to the left.
TEST(GraphMapping, MouseColumnAsALaneFraction) {
    struct Case {
        const char* name;
        double zoom;
        double viewStart;
        double start;
        double end;
        int x;
        // Mouse columns divide by 783, lane columns by 784. At zoom 4, column 356 is therefore 0.5
        // + 156 / 783 / 4 = 0.5498, just before the segment's start of 0.55, and needs the limit
        // to give 0.
        double expected; // -1: no fraction
    };
    const Case cases[] = {
        {"strip start", 1, 0, 0, 1, 200, 0.0},
        {"strip's last hover column", 1, 0, 0, 1, 983, 1.0},
        {"middle of a session lane", 1, 0, 0, 1, 400, 200.0 / 783},
        {"left of a segment", 1, 0, 0.25, 0.5, 300, 0.0},
        {"past the right end of a segment", 1, 0, 0.25, 0.5, 700, 1.0},
        {"outside the strip on the right", 1, 0, 0, 1, 1200, 1.0},
        {"outside the strip on the left", 1, 0, 0, 1, 20, 0.0},
        {"left edge column at zoom 4", 4, 0.5, 0.55, 0.6, 356, 0.0},
        {"inside at zoom 4", 4, 0.5, 0.55, 0.6, 434, (0.5 + 234.0 / 783 / 4 - 0.55) / 0.05},
        {"zero-length lane", 1, 0, 0.5, 0.5, 592, -1},
        {"lane ending before it starts", 1, 0, 0.5, 0.4, 592, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> f =
            laneFractionAt(stripAt(c.zoom, c.viewStart), c.x, c.start, c.end);
        if (c.expected == -1) {
            EXPECT_FALSE(f.has_value());
            continue;
        }
        ASSERT_TRUE(f.has_value());
        EXPECT_NEAR(*f, c.expected, 1e-12);
    }
    // One column leaves 201 - 200 - 1 = 0 to divide by.
    const GraphStrip oneColumn{200, 201, 0, 1, 1};
    EXPECT_FALSE(laneFractionAt(oneColumn, 200, 0, 1).has_value());
}

TEST(GraphMapping, MouseRowAsALevelAndPointHits) {
    // (bottom - y) / (bottom - top), so row 176 gives 115 / 230 = 0.5. Unlike the lane fraction,
    // the level is not limited: row 38 gives 253 / 230 = 1.1.
    EXPECT_DOUBLE_EQ(*levelAt(61, 61, 291), 1.0);
    EXPECT_DOUBLE_EQ(*levelAt(291, 61, 291), 0.0);
    EXPECT_DOUBLE_EQ(*levelAt(176, 61, 291), 0.5);
    EXPECT_NEAR(*levelAt(38, 61, 291), 1.1, 1e-12) << "unlimited above the plot";
    EXPECT_FALSE(levelAt(61, 61, 61).has_value());

    const std::vector<CDPoint> points{{0, 0.5}, {0.5, 1}, {1, 0}};
    // 196 columns wide, which puts the three points at (396, 176), (494, 61) and (592, 291).
    const LaneColumns lane{396, 592};
    struct Case {
        const char* name;
        POINT mouse;
        // Already scaled by the caller. It is compared per axis, so the reach is a square: (406,
        // 186) is 10 off both ways and still hits.
        int radius;
        int expected;
    };
    const Case cases[] = {
        {"first point, corner of the radius", {406, 186}, 10, 0},
        {"one column beyond the radius", {407, 176}, 10, -1},
        {"the same at scale 1.5", {407, 176}, 15, 0},
        {"top point from above the plot", {494, 51}, 10, 1},
        {"last point beside the lane", {602, 281}, 10, 2},
        {"empty curve area", {450, 250}, 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hitGraphPoint(points, lane, 61, 291, c.mouse, c.radius), c.expected);
    }
}

} // namespace
