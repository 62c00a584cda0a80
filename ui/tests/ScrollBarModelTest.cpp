#include "ui/ScrollBarModel.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ScrollBarModel, GeometryGivesPageAndThumb) {
    struct Case {
        double total, itemSize;
        int trackLength;
        double page;
        double maxPosition;
    };
    const Case cases[] = {
        {10, 20, 100, 0.5, 0.5},  {3, 20, 100, 1.0, 0.0},
        {0, 20, 100, 1.0, 0.0}, // nothing to scroll
        {10, 20, 0, 1.0, 0.0},  // no room for a track
        {10, 0, 100, 1.0, 0.0}, // no item size
        {100, 10, 200, 0.2, 0.8},
    };
    for (const Case& c : cases) {
        CScrollBarModel model;
        model.setGeometry(true, 0, 0, 20, c.trackLength, c.total, c.itemSize);
        EXPECT_DOUBLE_EQ(model.getPage(), c.page) << c.total << " " << c.trackLength;
        EXPECT_FALSE(std::isnan(model.getThumbFraction()));
        model.setPosition(5.0);
        EXPECT_NEAR(model.getPosition(), c.maxPosition, 1e-9) << c.total << " " << c.trackLength;
        model.setPosition(-1.0);
        EXPECT_EQ(model.getPosition(), 0.0);
    }
}

TEST(ScrollBarModel, ThumbRectangleInsetsAcrossTheTrack) {
    struct Case {
        bool vertical;
        RECT track;
        double position;
        RECT thumb;
    };
    const Case cases[] = {
        // 20 wide: inset 20 - 15 = 5.
        {true, {0, 0, 20, 100}, 0.25, {5, 25, 16, 74}},
        // 2 wide: the inset is still 2.
        {true, {0, 0, 2, 100}, 0.0, {2, 0, 1, 49}},
        // Horizontal, 16 high: inset 4.
        {false, {10, 0, 210, 16}, 0.5, {110, 3, 209, 12}},
    };
    for (const Case& c : cases) {
        CScrollBarModel model;
        model.setGeometry(c.vertical, c.track.left, c.track.top, c.track.right, c.track.bottom, 10,
                          c.vertical ? 20 : 40);
        model.setPosition(c.position);
        model.updateThumbRect();
        const RECT t = model.getThumb();
        EXPECT_EQ(t.left, c.thumb.left);
        EXPECT_EQ(t.top, c.thumb.top);
        EXPECT_EQ(t.right, c.thumb.right);
        EXPECT_EQ(t.bottom, c.thumb.bottom);
    }
}

TEST(ScrollBarModel, PressOnTrackPagesTowardsThePoint) {
    CScrollBarModel model;
    // 100 items of 10 pixels on 200 pixels: page 0.2, thumb 40 pixels.
    model.setGeometry(true, 0, 0, 20, 200, 100, 10);
    struct Step {
        int y;
        double position;
    };
    const Step steps[] = {{150, 0.2}, {150, 0.4}, {199, 0.6}, {199, 0.8}, {5, 0.6}, {5, 0.4}};
    for (const Step& s : steps) {
        EXPECT_TRUE(model.onMouseDown(10, s.y));
        EXPECT_FALSE(model.isDragging());
        EXPECT_NEAR(model.getPosition(), s.position, 1e-9) << s.y;
    }
    EXPECT_FALSE(model.onMouseDown(30, 50));
    EXPECT_FALSE(model.onMouseDown(10, 200));

    // A page step below the thumb never runs past the end.
    CScrollBarModel half;
    half.setGeometry(true, 0, 0, 20, 100, 10, 20);
    half.setPosition(0.3);
    half.updateThumbRect();
    EXPECT_TRUE(half.onMouseDown(10, 90));
    EXPECT_NEAR(half.getPosition(), 0.5, 1e-9);
    EXPECT_FALSE(model.onMouseDown(10, 200));
}

TEST(ScrollBarModel, DraggingTheThumbMovesByPixelsOverTrackLength) {
    CScrollBarModel model;
    model.setGeometry(true, 0, 0, 20, 200, 100, 10);
    EXPECT_FALSE(model.onMouseMove(10, 20)); // not dragging
    EXPECT_TRUE(model.onMouseDown(10, 20));
    EXPECT_TRUE(model.isDragging());
    EXPECT_TRUE(model.onMouseMove(10, 30));
    EXPECT_NEAR(model.getPosition(), 0.05, 1e-9);
    // Outside the track the drag goes on, limited at the end.
    EXPECT_TRUE(model.onMouseMove(60, 900));
    EXPECT_NEAR(model.getPosition(), 0.8, 1e-9);
    EXPECT_TRUE(model.onMouseMove(10, -500));
    EXPECT_EQ(model.getPosition(), 0.0);
    model.onMouseUp();
    EXPECT_FALSE(model.isDragging());
    EXPECT_FALSE(model.onMouseMove(10, 30));
    EXPECT_EQ(model.getPosition(), 0.0);
}

TEST(ScrollBarModel, HorizontalDragAndNewGeometryEndsIt) {
    CScrollBarModel model;
    model.setGeometry(false, 0, 0, 400, 16, 40, 40); // page 0.25, thumb 100 pixels
    EXPECT_TRUE(model.onMouseDown(50, 8));
    EXPECT_TRUE(model.isDragging());
    EXPECT_TRUE(model.onMouseMove(90, 8));
    EXPECT_NEAR(model.getPosition(), 0.1, 1e-9);
    model.setGeometry(false, 0, 0, 400, 16, 40, 40);
    EXPECT_FALSE(model.isDragging());
}

TEST(ScrollBarModel, FullPageHasNoDragRoom) {
    CScrollBarModel model;
    model.setGeometry(true, 0, 0, 20, 100, 3, 20);
    EXPECT_TRUE(model.onMouseDown(10, 10));
    EXPECT_FALSE(model.onMouseMove(10, 50));
    EXPECT_EQ(model.getPosition(), 0.0);
}
