#include "shell/ZoomControl.h"

#include "core/model/OrvenDoc.h"
#include "core/model/SegmentTone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Records the calls in order; scrolls the window as the scroll bar does.
struct RecordingZoomDisplay : CZoomDisplay {
    COrvenDoc* doc = nullptr;
    std::vector<std::string> calls;
    // The window's start when the times-changed steps ran.
    std::vector<double> startsAtTimesChanged;
    std::vector<double> scrolledRows;

    void stopFirst() override { calls.push_back("stop"); }
    void timesChanged() override {
        calls.push_back("times");
        startsAtTimesChanged.push_back(doc->viewStart);
    }
    void scrollZoomChanged() override { calls.push_back("zoomChanged"); }
    void scrollReset() override { calls.push_back("reset"); }
    void scrollBy(double tenths) override {
        calls.push_back("scroll");
        const double page = 1.0 / doc->zoom;
        doc->viewStart = std::clamp(doc->viewStart + page * 0.1 * tenths, 0.0, 1.0 - page);
        doc->viewEnd = doc->viewStart + page;
    }
    void scrollRows(double rows) override { scrolledRows.push_back(rows); }
    void repaintRuler() override { calls.push_back("ruler"); }
    void showZoomWarning(const std::string& title, const std::string& text) override {
        calls.push_back(title + ": " + text);
    }
};

class ZoomControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.length = 1200;
        display.doc = &doc;
    }
    void expectWindowWhole(const char* where) {
        EXPECT_TRUE(std::isfinite(doc.zoom) && std::isfinite(doc.viewStart) &&
                    std::isfinite(doc.viewEnd) && std::isfinite(doc.cursorPosition))
            << where;
        EXPECT_GE(doc.viewStart, 0.0) << where;
        EXPECT_LE(doc.viewEnd, 1.0 + 1e-12) << where;
        EXPECT_NEAR(doc.viewEnd - doc.viewStart, 1.0 / doc.zoom, 1e-9) << where;
        EXPECT_GE(doc.cursorPosition, doc.viewStart) << where;
        EXPECT_LE(doc.cursorPosition, doc.viewEnd) << where;
    }

    COrvenDoc doc;
    RecordingZoomDisplay display;
    CZoomControl zoom{doc, display};
};

TEST_F(ZoomControlTest, ZoomInHalvesAroundTheCentreUntilOneSecondThenStops) {
    doc.cursorPosition = 0.5;
    std::vector<double> zooms;
    for (int i = 0; i < 14; ++i) {
        zoom.zoomIn();
        zooms.push_back(doc.zoom);
        expectWindowWhole("zoom in");
        EXPECT_DOUBLE_EQ(doc.viewStart + doc.viewEnd, 1.0);
    }
    // 1200 s / 1024 is still above a second, 1200 / 2048 is not.
    EXPECT_EQ(zooms[10], 2048.0);
    EXPECT_EQ(zooms[13], 2048.0);
    EXPECT_EQ(zooms[0], 2.0);
    display.calls.clear();
    zoom.zoomIn();
    EXPECT_TRUE(display.calls.empty()); // refused silently, playback untouched
}

TEST_F(ZoomControlTest, ZoomOutFloorsAtOneAndShiftsAWindowTouchingAnEndInside) {
    doc.zoom = 4.0;
    doc.viewStart = 0.75;
    doc.viewEnd = 1.0;
    doc.cursorPosition = 0.8;
    zoom.zoomOut();
    EXPECT_EQ(doc.zoom, 2.0);
    EXPECT_DOUBLE_EQ(doc.viewStart, 0.5);
    EXPECT_DOUBLE_EQ(doc.viewEnd, 1.0);
    EXPECT_EQ(doc.cursorPosition, 0.8);
    EXPECT_EQ(display.calls,
              (std::vector<std::string>{"stop", "zoomChanged", "zoomChanged", "times"}));
    zoom.zoomOut();
    zoom.zoomOut();
    EXPECT_EQ(doc.zoom, 1.0);
    EXPECT_EQ(doc.viewStart, 0.0);
    EXPECT_EQ(doc.viewEnd, 1.0);
    expectWindowWhole("zoom out");

    // The left end too.
    doc.zoom = 8.0;
    doc.viewStart = 0.0;
    doc.viewEnd = 0.125;
    zoom.zoomOut();
    EXPECT_DOUBLE_EQ(doc.viewStart, 0.0);
    EXPECT_DOUBLE_EQ(doc.viewEnd, 0.25);
}

TEST_F(ZoomControlTest, TheCursorRuleKeepsTheCursorInsideAfterEveryChange) {
    doc.cursorPosition = 0.1;
    zoom.zoomIn(); // window 0.25 .. 0.75
    EXPECT_DOUBLE_EQ(doc.cursorPosition, 0.25);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"stop", "zoomChanged", "ruler", "times"}));
    // Inside the window: it stays where it is.
    doc.cursorPosition = 0.5;
    display.calls.clear();
    zoom.scrollWindowBy(1);
    EXPECT_DOUBLE_EQ(doc.viewStart, 0.3);
    EXPECT_EQ(doc.cursorPosition, 0.5);
    // The steps run after the window moved.
    EXPECT_EQ(display.calls, (std::vector<std::string>{"stop", "scroll", "times"}));
    EXPECT_DOUBLE_EQ(display.startsAtTimesChanged.back(), 0.3);
    for (int i = 0; i < 6; ++i)
        zoom.scrollWindowBy(1);
    EXPECT_DOUBLE_EQ(doc.viewStart, 0.5); // clamped at the end
    EXPECT_DOUBLE_EQ(doc.cursorPosition, 0.5);
    zoom.scrollWindowBy(-1);
    EXPECT_DOUBLE_EQ(doc.viewStart, 0.45);
    expectWindowWhole("scroll");
    zoom.zoomFull();
    EXPECT_EQ(display.calls.back(), "times");
    EXPECT_EQ(doc.zoom, 1.0);
    EXPECT_EQ(doc.cursorPosition, 0.5);
}

TEST_F(ZoomControlTest, ZoomToASegmentShowsItWholeAndRefusesWhatHasNoLength) {
    CSegmentTone tone;
    zoom.zoomSegment(nullptr);
    EXPECT_EQ(display.calls,
              (std::vector<std::string>{"stop", "Zoom: Please select a segment to zoom."}));
    EXPECT_EQ(doc.zoom, 1.0);

    tone.start = tone.end = 0.3;
    display.calls.clear();
    zoom.zoomSegment(&tone);
    EXPECT_TRUE(display.calls.empty());
    EXPECT_EQ(doc.zoom, 1.0);
    EXPECT_EQ(doc.viewEnd, 1.0);

    tone.start = 0.5;
    tone.end = 0.75;
    zoom.zoomSegment(&tone);
    EXPECT_DOUBLE_EQ(doc.zoom, 4.0);
    EXPECT_EQ(doc.viewStart, 0.5);
    EXPECT_EQ(doc.viewEnd, 0.75);
    EXPECT_EQ(doc.cursorPosition, 0.5);
    expectWindowWhole("segment");
}

TEST_F(ZoomControlTest, WheelDeltasAddUpToWholeNotches) {
    doc.hoverPosition = 0.5;
    // Three parts of a notch do nothing, the fourth makes one: one zoom step.
    for (int i = 0; i < 3; ++i) {
        zoom.wheel(30, false, true);
        EXPECT_TRUE(display.calls.empty()) << i;
    }
    zoom.wheel(30, false, true);
    EXPECT_DOUBLE_EQ(doc.zoom, 1.1111);
    // A whole notch and a half: one step, the half waits.
    zoom.wheel(180, false, true);
    EXPECT_DOUBLE_EQ(doc.zoom, 1.1111 * 1.1111);
    zoom.wheel(60, false, true);
    EXPECT_DOUBLE_EQ(doc.zoom, 1.1111 * 1.1111 * 1.1111);
    // Back out: one factor per message whatever the notches, never below 1.
    for (int i = 0; i < 10; ++i)
        zoom.wheel(-240, false, true);
    EXPECT_EQ(doc.zoom, 1.0);
    expectWindowWhole("wheel");
    // With Shift the wheel scrolls the window by a tenth per notch.
    doc.zoom = 2.0;
    doc.viewStart = 0.0;
    doc.viewEnd = 0.5;
    zoom.wheel(240, true, false);
    EXPECT_DOUBLE_EQ(doc.viewStart, 0.1);
    // Without a key it is the tracks' row scrolling, up for a notch away from the user; the
    // window stays.
    zoom.wheel(120, false, false);
    zoom.wheel(-240, false, false);
    EXPECT_DOUBLE_EQ(doc.viewStart, 0.1);
    EXPECT_EQ(display.scrolledRows, (std::vector<double>{-1, 2}));
}

TEST_F(ZoomControlTest, ZoomAroundHoverKeepsThePointUnderTheMouse) {
    struct Case {
        double zoom, viewStart, hover, notches;
        double zoomAfter;
    };
    const Case cases[] = {
        {1.0, 0.0, 0.25, 1, 1.1111}, {2.0, 0.25, 0.5, 1, 2.22222}, {4.0, 0.5, 0.9, -1, 3.6},
        {1.5, 0.0, 0.1, -3, 1.35},   {1.0, 0.0, 0.7, -1, 1.0},
    };
    for (const Case& c : cases) {
        doc.zoom = c.zoom;
        doc.viewStart = c.viewStart;
        doc.viewEnd = c.viewStart + 1.0 / c.zoom;
        doc.hoverPosition = c.hover;
        doc.cursorPosition = c.viewStart;
        const double under = doc.viewStart + c.hover * (doc.viewEnd - doc.viewStart);
        zoom.wheelZoom(c.notches);
        EXPECT_NEAR(doc.zoom, c.zoomAfter, 1e-4) << c.zoom;
        const double after = doc.viewStart + c.hover * (doc.viewEnd - doc.viewStart);
        // Kept exactly unless the clamping moved the window to an end.
        if (doc.viewStart > 0.0 && doc.viewEnd < 1.0) {
            EXPECT_NEAR(after, under, 1e-12) << c.zoom;
        }
        expectWindowWhole("around hover");
    }
    // No hover (the mouse is off the time strips): nothing changes.
    doc.hoverPosition = -1.0;
    display.calls.clear();
    zoom.wheelZoom(1);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"stop"}));
    EXPECT_EQ(doc.zoom, 1.0);
    // At the one-second limit only zooming out works.
    doc.hoverPosition = 0.5;
    doc.zoom = 1200.0;
    doc.viewStart = 0.5;
    doc.viewEnd = 0.5 + 1.0 / 1200.0;
    zoom.zoomAroundHover(1);
    EXPECT_EQ(doc.zoom, 1200.0);
    zoom.zoomAroundHover(-1);
    EXPECT_DOUBLE_EQ(doc.zoom, 1080.0);
}

} // namespace
