// What a playback tick repaints in the ruler, the scroll bar and the transport bar: only
// what changed since their last paint.

#include "shell/panes/PaneControlbar.h"
#include "shell/panes/PaneHScroll.h"
#include "shell/panes/PaneTimeline.h"

#include "platform/window/WindowSystem.h"
#include "shell/panes/tests/GraphStage.h"
#include "shell/panes/tests/PaneStage.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>
#include <vector>

namespace {

using panetest::PaneStage;

// Whether two lists of rectangles cover the same pixels.
bool sameArea(const std::vector<CRect>& a, const std::vector<CRect>& b) {
    // A tick may report one area as several rectangles, in any order or overlapping. Joining them
    // into a region makes only the covered pixels count.
    const auto region = [](const std::vector<CRect>& rects) {
        cairo_region_t* r = cairo_region_create();
        for (const CRect& rect : rects) {
            const cairo_rectangle_int_t c{rect.left, rect.top, rect.Width(), rect.Height()};
            cairo_region_union_rectangle(r, &c);
        }
        return r;
    };
    cairo_region_t* ra = region(a);
    cairo_region_t* rb = region(b);
    const bool same = cairo_region_equal(ra, rb);
    // cairo regions are not freed by themselves; both were created in the helper above and are
    // released here.
    cairo_region_destroy(ra);
    cairo_region_destroy(rb);
    return same;
}

// A tick right after a change, before anything painted it; then the paint.
template <class Pane> std::vector<CRect> tickedArea(PaneStage<Pane>& stage) {
    // The view must be fully painted beforehand, or rectangles left from earlier would be taken
    // for the tick's own.
    EXPECT_FALSE(platform::window::hasInvalidArea(stage.view.m_hWnd));
    stage.pane.playbackTick();
    // Read before the render below, which paints the area and so leaves the view clean for the
    // next call.
    const std::vector<CRect> rects = platform::window::invalidRects(stage.view.m_hWnd);
    stage.host.render(stage.view.m_hWnd);
    return rects;
}

// One step of a tick test: its name for failure messages, the edit to the session, and whether the
// tick after it must repaint.
struct Change {
    const char* what;
    std::function<void(COrvenDoc&)> apply;
    bool repaints;
};

// Each change, then a tick: the whole pane or nothing; a second tick repaints nothing.
template <class Pane>
void expectTicks(PaneStage<Pane>& stage, const std::vector<Change>& changes, const CRect& whole) {
    // Paints what creating the windows left invalid and gives the pane a first painted state to
    // compare with.
    stage.host.render(stage.view.m_hWnd);
    for (const Change& change : changes) {
        // The session is not reset between steps, so each change builds on the ones before it.
        change.apply(stage.session());
        const std::vector<CRect> first = tickedArea(stage);
        EXPECT_TRUE(
            sameArea(first, change.repaints ? std::vector<CRect>{whole} : std::vector<CRect>{}))
            << change.what;
        // Nothing changed since the paint, so a repaint here would mean that the pane did not take
        // note of what it had painted.
        EXPECT_TRUE(tickedArea(stage).empty()) << change.what << ", second tick";
    }
}

// The steps without an edit follow a change on purpose: "playing on" finds the flag already set,
// and a ruler that repainted for the state instead of its change would fail there.
TEST(PaneTicks, RulerRepaintsOnlyAfterAChange) {
    PaneStage<CPaneTimeline> stage(1000, 40);
    const std::vector<Change> changes = {
        {"nothing", [](COrvenDoc&) {}, false},
        {"playing", [](COrvenDoc& doc) { doc.isPlaying = true; }, true},
        {"playing on", [](COrvenDoc&) {}, false},
        {"cursor moved", [](COrvenDoc& doc) { doc.cursorPosition = 0.3; }, true},
        {"hover", [](COrvenDoc& doc) { doc.hoverPosition = 0.5; }, true},
        {"paused",
         [](COrvenDoc& doc) {
             doc.isPaused = true;
             doc.pausePosition = 0.4;
         },
         true},
        {"window moved",
         [](COrvenDoc& doc) {
             doc.zoom = 2;
             doc.viewStart = 0.25;
             doc.viewEnd = 0.75;
         },
         true},
        {"session shorter", [](COrvenDoc& doc) { doc.length = 600; }, true},
    };
    expectTicks(stage, changes, CRect(0, 0, 1000, 40));
}

// Playing alone leaves the bar untouched, while a new zoom changes its text and repaints all of
// it.
TEST(PaneTicks, ScrollBarRepaintsOnlyAfterAChange) {
    PaneStage<CPaneHScroll> stage(999, 16);
    const std::vector<Change> changes = {
        {"nothing", [](COrvenDoc&) {}, false},
        {"playing", [](COrvenDoc& doc) { doc.isPlaying = true; }, false},
        {"zoom text", [](COrvenDoc& doc) { doc.zoom = 2; }, true},
        {"zoom stays", [](COrvenDoc&) {}, false},
        // The thumb follows the window only through the bar's own calls, which repaint it.
        {"window moved alone",
         [](COrvenDoc& doc) {
             doc.viewStart = 0.5;
             doc.viewEnd = 1.0;
         },
         false},
        {"zoom back", [](COrvenDoc& doc) { doc.zoom = 1; }, true},
    };
    expectTicks(stage, changes, CRect(0, 0, 999, 16));
}

// The curve pane follows the hover as it follows playback: a tick repaints the marker, the
// readout and the play head's columns where they changed, never the toolbar band; the whole
// plot when the window moved.
TEST(PaneTicks, CurvePaneRepaintsWhatMovedOnItsPlot) {
    panetest::GraphStage stage;
    // The plot starts below the 52 pixels of the toolbar band and leaves 248 pixels of height.
    const CRect plot(0, 52, 1000, 300);
    stage.host.render(stage.view.m_hWnd);
    // The expected extent of a repaint: none, a few small pieces inside the plot, or exactly the
    // plot.
    enum class Repaint { nothing, parts, plot };
    const struct {
        const char* what;
        std::function<void(COrvenDoc&)> apply;
        Repaint repaint;
    } cases[] = {
        {"nothing", [](COrvenDoc&) {}, Repaint::nothing},
        {"hover appears", [](COrvenDoc& doc) { doc.hoverPosition = 0.5; }, Repaint::parts},
        {"hover stays", [](COrvenDoc&) {}, Repaint::nothing},
        {"hover within its column", [](COrvenDoc& doc) { doc.hoverPosition += 0.0001; },
         Repaint::nothing},
        {"hover moves", [](COrvenDoc& doc) { doc.hoverPosition = 0.7; }, Repaint::parts},
        {"hover gone", [](COrvenDoc& doc) { doc.hoverPosition = -1; }, Repaint::parts},
        {"window moved",
         [](COrvenDoc& doc) {
             doc.zoom = 2;
             doc.viewStart = 0.25;
             doc.viewEnd = 0.75;
         },
         Repaint::plot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Edits add up from case to case. The step of 0.0001 moves the hover by at most a tenth of
        // a pixel on a plot 1000 wide, so it stays in its column and nothing may be repainted.
        c.apply(stage.session());
        const std::vector<CRect> rects = tickedArea(stage);
        switch (c.repaint) {
        case Repaint::nothing:
            EXPECT_TRUE(rects.empty());
            break;
        case Repaint::parts: {
            ASSERT_FALSE(rects.empty());
            long area = 0;
            for (const CRect& rect : rects) {
                CRect inside;
                // The intersection equals the rectangle only if it lies wholly inside the plot, so
                // a piece that reaches into the toolbar band fails.
                EXPECT_TRUE(inside.IntersectRect(rect, plot) && inside == rect) << "in the plot";
                // Overlapping pieces are counted twice, which can only make the limit below
                // stricter.
                area += static_cast<long>(rect.Width()) * rect.Height();
            }
            // A twentieth of 1000 x 248 is 12400 pixels, enough for some narrow columns but not
            // for a repaint of the plot.
            EXPECT_LT(area, plot.Width() * plot.Height() / 20);
            break;
        }
        case Repaint::plot:
            EXPECT_TRUE(sameArea(rects, {plot}));
            break;
        }
        EXPECT_TRUE(tickedArea(stage).empty()) << "second tick";
    }
}

// Goes through screen coordinates to the view's client area, the system in which the view's
// invalid rectangles are given.
CRect rectIn(CWnd& view, CWnd& window) {
    CRect rect;
    window.GetWindowRect(&rect);
    view.ScreenToClient(&rect);
    return rect;
}

// Unlike the other panes, this one is expected to repaint on every tick tried here: the two meters
// each time, and the readout only when its text has changed.
TEST(PaneTicks, TransportBarRepaintsItsMetersAndAChangedReadout) {
    PaneStage<CPaneControlbar> stage(1920, 60, 136, 16);
    // Lays out the bar before the rectangles are taken, as they have to match the places used
    // during the ticks.
    stage.pane.relayout();
    CPaneControlbar& bar = stage.pane;
    const CRect meters[] = {rectIn(stage.view, bar.levelMeter()),
                            rectIn(stage.view, bar.soundMeter())};
    const CRect readout = rectIn(stage.view, bar.status());
    stage.host.render(stage.view.m_hWnd);
    struct Case {
        const char* what;
        std::function<void(COrvenDoc&)> apply;
        bool readout;
    };
    // The readout shows the hover's time while stopped: a tick between two moves finds it
    // as it was painted.
    const Case cases[] = {
        {"nothing shown", [](COrvenDoc&) {}, false},
        {"hover appears", [](COrvenDoc& doc) { doc.hoverPosition = 0.5; }, true},
        {"hover stays", [](COrvenDoc&) {}, false},
        {"hover a millisecond on", [](COrvenDoc& doc) { doc.hoverPosition += 0.001 / 1200; }, true},
        {"hover gone", [](COrvenDoc& doc) { doc.hoverPosition = -1; }, true},
    };
    for (const Case& c : cases) {
        // The hover is a share of the session, so adding 0.001 / 1200 moves it by one millisecond
        // of the 1200 seconds. Even that has to renew the readout.
        c.apply(stage.session());
        // Starts from both meters in each round, so a tick that skips them fails even where
        // nothing was changed.
        std::vector<CRect> expected(std::begin(meters), std::end(meters));
        if (c.readout)
            expected.push_back(readout);
        EXPECT_TRUE(sameArea(tickedArea(stage), expected)) << c.what;
    }
}

} // namespace
