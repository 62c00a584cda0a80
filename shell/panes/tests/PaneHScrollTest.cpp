#include "shell/panes/PaneHScroll.h"

#include "shell/panes/tests/PaneStage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Stage = panetest::PaneStage<CPaneHScroll>;
constexpr int kPaneHScrollHeight = 16;

// A bar 999 wide: the strip [200, 983] is 783 pixels, so a thumb in whole pixels is never
// exactly a page.
struct ScrollStage : Stage {
    // The three view fields are written before onZoomChanged, from which the pane takes up the new
    // window. The notes this causes are cleared last.
    explicit ScrollStage(double zoom, double viewStart = 0.0) : Stage(999, kPaneHScrollHeight) {
        COrvenDoc& doc = session();
        doc.zoom = zoom;
        doc.viewStart = viewStart;
        doc.viewEnd = viewStart + 1.0 / zoom;
        pane.onZoomChanged();
        view.notes.clear();
    }
    // The start may differ by a few rounding steps, but the end is compared with 1 exactly, so a
    // window at the far end that rounds to just above 1 fails.
    void expectWindow(double start, const char* name) {
        const COrvenDoc& doc = session();
        EXPECT_DOUBLE_EQ(doc.viewStart, start) << name;
        EXPECT_NEAR(doc.viewEnd - doc.viewStart, 1.0 / doc.zoom, 1e-12) << name;
        EXPECT_LE(doc.viewEnd, 1.0) << name;
    }
};

TEST(PaneHScroll, PageIsTheVisibleWindow) {
    struct Case {
        int length;
        double zoom, page;
    };
    // A session of length 0 (the first document) has nothing to scroll.
    const Case cases[] = {{1200, 1.0, 1.0}, {1200, 4.0, 0.25}, {0, 1.0, 1.0}, {0, 4.0, 1.0}};
    for (const Case& c : cases) {
        Stage stage(999, kPaneHScrollHeight);
        stage.session().length = c.length;
        stage.session().zoom = c.zoom;
        stage.pane.reset();
        EXPECT_NEAR(stage.pane.model().getPage(), c.page, 1e-12) << c.length << " " << c.zoom;
        EXPECT_EQ(stage.pane.model().getPosition(), 0.0);
        EXPECT_EQ(stage.view.count(UWM_HOVER_CHANGED), 1);
    }
}

// At zoom 1 the page fills the bar, so there is no room beside the thumb and not even a stop
// message goes out.
TEST(PaneHScroll, PressAtZoomOneDoesNothing) {
    ScrollStage stage(1.0);
    stage.host.click(Stage::at(500, 8));
    EXPECT_TRUE(stage.view.notes.empty());
    stage.expectWindow(0.0, "zoom 1");
}

TEST(PaneHScroll, PressBesideTheThumbPagesOneWindow) {
    struct Case {
        const char* name;
        double zoom, start;
        int x;
        double after;
    };
    // Thumb at zoom 4 from 0.5: [591, 785).
    const Case cases[] = {
        {"back from the middle", 4.0, 0.5, 300, 0.25},
        {"back, clamped at 0", 4.0, 0.125, 250, 0.0},
        {"forward, clamped at the end", 4.0, 0.625, 970, 0.75},
        {"forward at zoom 3", 3.0, 0.0, 900, 1.0 / 3.0},
    };
    for (const Case& c : cases) {
        ScrollStage stage(c.zoom, c.start);
        stage.host.click(Stage::at(c.x, 8));
        stage.expectWindow(c.after, c.name);
        // Guards the index on the next line, where the stop has to be the first message of the
        // move.
        ASSERT_GE(stage.view.notes.size(), 4u) << c.name;
        EXPECT_EQ(stage.view.notes[0].message, UWM_STOP) << c.name;
        EXPECT_EQ(stage.view.count(UWM_SEGMENT_TIMES_CHANGED), 1) << c.name;
        EXPECT_EQ(stage.view.count(UWM_SEEK_TO_SEGMENT), 1) << c.name;
        EXPECT_EQ(stage.pane.model().getPosition(), stage.session().viewStart) << c.name;
    }
}

TEST(PaneHScroll, ThumbDraggedToTheEndStaysInsideTheSession) {
    // 1 / 3 and 1 / 7 have no exact binary value, so these zooms test the rounding at the far end
    // as well.
    for (const double zoom : {4.0, 3.0, 7.0}) {
        ScrollStage stage(zoom);
        const RECT thumb = stage.pane.model().getThumb();
        stage.host.moveTo(Stage::at(thumb.left + 2, 8));
        stage.host.press();
        EXPECT_TRUE(stage.pane.model().isDragging());
        stage.host.moveTo(Stage::at(thumb.left + 300, 8));
        EXPECT_GT(stage.session().viewStart, 0.0);
        EXPECT_NEAR(stage.session().viewEnd - stage.session().viewStart, 1.0 / zoom, 1e-12);
        // Far outside the pane; the drag goes on there because the press captured the mouse, and
        // the release has to give it back.
        stage.host.moveTo(Stage::at(1400, 8));
        stage.expectWindow(1.0 - 1.0 / zoom, "dragged past the end");
        EXPECT_EQ(stage.pane.model().getPosition(), stage.session().viewStart);
        stage.host.moveTo(Stage::at(-300, 8));
        stage.expectWindow(0.0, "dragged past the start");
        stage.host.release();
        EXPECT_FALSE(stage.pane.model().isDragging());
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }
}

TEST(PaneHScroll, ScrollByTenthsOfAPage) {
    // At zoom 2 a page is 0.5, so a tenth is 0.05 and three tenths back from 0.5 give 0.35.
    ScrollStage stage(2.0);
    stage.pane.scrollBy(10);
    stage.expectWindow(0.5, "one page");
    stage.pane.scrollBy(10);
    stage.expectWindow(0.5, "clamped at the end");
    stage.pane.scrollBy(-3);
    stage.expectWindow(0.35, "three tenths back");
    stage.pane.scrollBy(-10);
    stage.expectWindow(0.0, "clamped at the start");
    // Four calls, four notes: the second one counts although the window was already at the end.
    EXPECT_EQ(stage.view.count(UWM_HOVER_CHANGED), 4);
}

TEST(PaneHScroll, ThumbAndZoomSign) {
    // At zoom 2 the thumb covers about columns 200 to 591, so 400 lies on it and 800 beside it.
    // The zoom sign is looked for in the 15 columns right of the strip, as strong red with little
    // blue.
    for (const double zoom : {1.0, 2.0}) {
        ScrollStage stage(zoom);
        stage.pane.Invalidate(FALSE);
        // The thumb's grey 130 lies over the first half only when zoomed in.
        const CColor inside = stage.pixel(400, 8);
        EXPECT_EQ(std::abs(inside.red - 130) < 6, zoom > 1.0) << zoom;
        EXPECT_NEAR(stage.pixel(800, 8).red, 45, 6) << zoom;
        int lit = 0;
        for (int x = 984; x < 999; ++x)
            for (int y = 0; y < kPaneHScrollHeight; ++y) {
                const CColor c = stage.pixel(x, y);
                lit += c.red > 200 && c.blue < 80;
            }
        EXPECT_EQ(lit > 0, zoom > 1.0) << zoom;
    }
}

} // namespace
