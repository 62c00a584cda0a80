#include "shell/PaneLayout.h"

#include "ui/Theme.h"
#include "ui/tests/ScopedDisplayScale.h"

#include <gtest/gtest.h>

namespace {

TEST(PaneLayoutTest, PanesTileTheClientAtEachSizeScaleAndCurvePaneState) {
    struct Case {
        int width, height;
        double scale;
        bool graphShown;
        CPaneLayout::Rects expected;
    };
    // The curve pane is a quarter of the height after a resize; the properties column at
    // its least width.
    const Case cases[] = {
        {1920,
         1080,
         1.0,
         true,
         {CRect(0, 0, 1920, 60), CRect(0, 1020, 1920, 1080), CRect(1560, 60, 1920, 1020),
          CRect(1555, 60, 1560, 1020), CRect(0, 60, 1555, 698), CRect(0, 698, 1555, 703),
          CRect(0, 703, 1555, 973), CRect(0, 973, 1555, 1000), CRect(0, 1000, 1555, 1020)}},
        {1920,
         1080,
         1.0,
         false,
         {CRect(0, 0, 1920, 60), CRect(0, 1020, 1920, 1080), CRect(1560, 60, 1920, 1020),
          CRect(1555, 60, 1560, 1020), CRect(0, 60, 1555, 973), CRect(0, 973, 1555, 973),
          CRect(0, 973, 1555, 973), CRect(0, 973, 1555, 1000), CRect(0, 1000, 1555, 1020)}},
        {1180,
         768,
         1.0,
         true,
         {CRect(0, 0, 1180, 60), CRect(0, 708, 1180, 768), CRect(820, 60, 1180, 708),
          CRect(815, 60, 820, 708), CRect(0, 60, 815, 464), CRect(0, 464, 815, 469),
          CRect(0, 469, 815, 661), CRect(0, 661, 815, 688), CRect(0, 688, 815, 708)}},
        // Scale 1.5: 90, 90, 540, 7, 40, 30; the curve pane 1620 / 4.
        {2880,
         1620,
         1.5,
         true,
         {CRect(0, 0, 2880, 90), CRect(0, 1530, 2880, 1620), CRect(2340, 90, 2880, 1530),
          CRect(2333, 90, 2340, 1530), CRect(0, 90, 2333, 1048), CRect(0, 1048, 2333, 1055),
          CRect(0, 1055, 2333, 1460), CRect(0, 1460, 2333, 1500), CRect(0, 1500, 2333, 1530)}},
        {1770,
         1152,
         1.5,
         false,
         {CRect(0, 0, 1770, 90), CRect(0, 1062, 1770, 1152), CRect(1230, 90, 1770, 1062),
          CRect(1223, 90, 1230, 1062), CRect(0, 90, 1223, 992), CRect(0, 992, 1223, 992),
          CRect(0, 992, 1223, 992), CRect(0, 992, 1223, 1032), CRect(0, 1032, 1223, 1062)}},
    };
    for (const Case& c : cases) {
        uitest::ScopedDisplayScale displayScale(c.scale);
        CPaneLayout layout;
        layout.resize(c.height);
        layout.graphPaneShown = c.graphShown;
        const CPaneLayout::Rects r = layout.place(c.width, c.height);
        const CPaneLayout::Rects& e = c.expected;
        const auto where = testing::Message() << c.width << "x" << c.height << " at " << c.scale
                                              << (c.graphShown ? "" : " without curves");
        EXPECT_EQ(r.toolbar, e.toolbar) << where;
        EXPECT_EQ(r.controlbar, e.controlbar) << where;
        EXPECT_EQ(r.properties, e.properties) << where;
        EXPECT_EQ(r.splitterProperties, e.splitterProperties) << where;
        EXPECT_EQ(r.tracks, e.tracks) << where;
        EXPECT_EQ(r.splitterGraph, e.splitterGraph) << where;
        EXPECT_EQ(r.graph, e.graph) << where;
        EXPECT_EQ(r.timeline, e.timeline) << where;
        EXPECT_EQ(r.hscroll, e.hscroll) << where;
    }
}

TEST(PaneLayoutTest, SplittersStopAtTheLeastSizeAndTheLargestShare) {
    struct Case {
        double scale;
        int cursor;
        int properties, graph;
    };
    // Client 1920 x 1080: the properties column's right edge at 1920, the curve pane's
    // bottom at 973; largest shares 633 and 540, least sizes 360 and 120 times the scale.
    const Case cases[] =
        {
            {1.0, 1400, 520, 120}, {1.0, 100, 633, 540},  {1.0, 1915, 360, 120},
            {1.0, 700, 633, 273},  {1.5, 1400, 540, 180}, {1.5, 100, 633, 540},
            {1.0, 2500, 580, 120}, // past the right edge: the distance counts either way
        };
    for (const Case& c : cases) {
        uitest::ScopedDisplayScale displayScale(c.scale);
        CPaneLayout layout;
        layout.resize(1080);
        layout.dragProperties(1920, c.cursor, 1920);
        layout.dragGraph(973, c.cursor > 973 ? 973 : c.cursor, 1080);
        EXPECT_EQ(layout.propertiesWidth, c.properties) << c.cursor << " at " << c.scale;
        EXPECT_EQ(layout.graphPaneHeight, c.graph) << c.cursor << " at " << c.scale;
    }
    // A resize starts again from the least width and a quarter of the height.
    CPaneLayout layout;
    layout.dragProperties(1920, 100, 1920);
    layout.resize(768);
    EXPECT_EQ(layout.propertiesWidth, 360);
    EXPECT_EQ(layout.graphPaneHeight, 192);
}

TEST(PaneLayoutTest, DraggedSplittersPutTheirPaneEdgeAtTheCursorWithinTheLimits) {
    struct Case {
        bool graphShown;
        int firstY, secondY;
        int graphTop; // after both drags
        int firstX, secondX;
        int propertiesLeft;
    };
    // Client 1920 x 1080 at scale 1: the curve pane's bottom at 973, the column's right edge
    // at 1920; a second drag starts from where the first left the edge.
    const Case cases[] = {
        {true, 700, 600, 600, 1400, 1500, 1500},
        {true, 600, 300, 433, 1500, 100, 1287},  // up to half the height, a third of the width
        {true, 700, 950, 853, 1400, 1700, 1560}, // down to the least sizes
        {false, 700, 600, 600, 1400, 1500, 1500},
    };
    for (const Case& c : cases) {
        uitest::ScopedDisplayScale displayScale(1.0);
        CPaneLayout layout;
        layout.resize(1080);
        layout.graphPaneShown = c.graphShown;
        for (const int y : {c.firstY, c.secondY})
            layout.dragGraphSplitterTo(y, 1920, 1080);
        for (const int x : {c.firstX, c.secondX})
            layout.dragPropertiesSplitterTo(x, 1920, 1080);
        layout.graphPaneShown = true;
        const CPaneLayout::Rects r = layout.place(1920, 1080);
        const auto where = testing::Message() << c.secondY << ", " << c.secondX
                                              << (c.graphShown ? "" : " without curves");
        EXPECT_EQ(r.graph.top, c.graphTop) << where;
        EXPECT_EQ(r.graph.bottom, 973) << where;
        EXPECT_EQ(r.properties.left, c.propertiesLeft) << where;
        EXPECT_EQ(r.properties.right, 1920) << where;
    }
}

} // namespace
