/*
 * Checks where a track header's mute button, solo button and colour dot lie at two display scales,
 * and which of them a point hits. Both tests lay out a header of 200 by 65 first, as the hit test
 * reads the rectangles that the update stored.
 */
#include "shell/panes/TrackHeaderMetrics.h"

#include "shell/panes/tests/PaneStage.h"

#include <gtest/gtest.h>

namespace {

using Hit = CTrackHeaderMetrics::HeaderHit;

TEST(TrackHeaderMetrics, LayoutAtScaleOneAndOneAndAHalf) {
    struct Case {
        double scale;
        int c, e;
        CRect mute, solo, dot;
    };
    const Case cases[] = {
        {1.0, 12, 4, CRect(4, 24, 21, 41), CRect(25, 24, 42, 41), CRect(54, 26, 64, 36)},
        {1.5, 18, 6, CRect(6, 36, 32, 62), CRect(38, 36, 64, 62), CRect(82, 40, 98, 56)},
    };
    for (const Case& c : cases) {
        // The scale has to be in force before the update computes the rectangles. At 1.5 the mute
        // button's 17 pixels become 25.5, expected as 26.
        panetest::ScopedDisplayScale scale(c.scale);
        CTrackHeaderMetrics metrics;
        metrics.update(200, 65);
        EXPECT_EQ(metrics.buttonPx, c.c) << c.scale;
        EXPECT_EQ(metrics.margin, c.e) << c.scale;
        EXPECT_EQ(metrics.mute, c.mute) << c.scale;
        EXPECT_EQ(metrics.solo, c.solo) << c.scale;
        EXPECT_EQ(metrics.dot, c.dot) << c.scale;
    }
}

TEST(TrackHeaderMetrics, HitsExcludeTheRightAndBottomEdges) {
    CTrackHeaderMetrics metrics;
    metrics.update(200, 65);
    struct Case {
        int dy;
        CPoint point;
        Hit hit;
    };
    // The first number is the row's top: with 65, a point at y 95 lies 30 into the row and hits
    // mute, while y 30 lies above it.
    const Case cases[] = {
        {0, {4, 24}, Hit::HitMute},   {0, {20, 40}, Hit::HitMute},   {0, {21, 30}, Hit::HitNone},
        {0, {20, 41}, Hit::HitNone},  {0, {25, 30}, Hit::HitSolo},   {0, {42, 30}, Hit::HitNone},
        {0, {54, 26}, Hit::HitColor}, {0, {64, 30}, Hit::HitNone},   {65, {10, 30}, Hit::HitNone},
        {65, {10, 95}, Hit::HitMute}, {65, {60, 95}, Hit::HitColor},
    };
    for (const Case& c : cases)
        EXPECT_EQ(metrics.hitTest(0, c.dy, c.point), c.hit) << c.point.x << "," << c.point.y;
}

} // namespace
