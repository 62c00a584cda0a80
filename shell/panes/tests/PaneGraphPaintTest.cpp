/*
 * Compares what the curve pane shows after a series of small repaints with what it shows when it
 * draws everything anew. A test sets curves and document fields on a GraphStage, moves through
 * presses, drags, commands or ticks with a render after the steps, and takes a snapshot.
 * paintedFromScratch then forces a full paint of the same state, and mismatch counts the pixels
 * that differ. The snapshot of the shown state has to be taken first, because the full paint
 * replaces it. One further test looks at colours directly, to see that the legend covers the
 * curve.
 */
#include "shell/panes/tests/GraphStage.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using panetest::GraphStage;

namespace {

// The size GraphStage opens with. Pixel indices are split into rows by this width, so the two must
// stay equal.
constexpr int kWidth = 1000;
constexpr int kHeight = 300;

std::vector<std::uint32_t> snapshot(GraphStage& stage) {
    std::vector<std::uint32_t> pixels = stage.host.pixels(stage.view.m_hWnd);
    EXPECT_EQ(pixels.size(), static_cast<std::size_t>(kWidth) * kHeight);
    return pixels;
}

// Resized away and back, the pane draws every layer anew.
std::vector<std::uint32_t> paintedFromScratch(GraphStage& stage) {
    // The render between the two moves is what counts: without it the pane would be back at its
    // old size before it had painted at the other one, and could keep its layers.
    stage.pane.MoveWindow(0, 0, kWidth, kHeight - 40);
    stage.host.render(stage.view.m_hWnd);
    stage.pane.MoveWindow(0, 0, kWidth, kHeight);
    return snapshot(stage);
}

// The place of the first difference stays at -1, -1 while count is 0.
struct Mismatch {
    int count = 0;
    int firstX = -1;
    int firstY = -1;
};

// Pixels whose channels differ by more than the rasteriser's small dependence on the other
// edges of a path (a piece left over or missing differs by far more).
Mismatch mismatch(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    // Only the three low bytes, the colour channels, are compared. The break counts a pixel once
    // however many channels differ. Both pictures must have the same length, which snapshot
    // checks.
    Mismatch m;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                         static_cast<int>((b[i] >> shift) & 0xFF)) > 16) {
                if (m.count++ == 0) {
                    // Index 2500 is column 500 of row 2.
                    m.firstX = static_cast<int>(i % kWidth);
                    m.firstY = static_cast<int>(i / kWidth);
                }
                break;
            }
    return m;
}

void setWave(CGraph& curve, int count, bool smooth, double phase) {
    std::vector<CDPoint> points;
    // Spreads the points evenly from x 0 to exactly 1, so count must be at least 2. The levels
    // stay between 0.1 and 0.9, clear of the plot's edges, and phase is the angle in radians from
    // one point to the next.
    for (int p = 0; p < count; ++p)
        points.push_back({p / (count - 1.0), 0.5 + 0.4 * std::sin(p * phase)});
    curve.setPoints(points);
    curve.setSmooth(smooth);
}

CPoint pointAt(GraphStage& stage, int index) {
    CDPoint point;
    // The column and row helpers used below hold for the session lane at zoom 1 only.
    stage.master().getPoint(index, point);
    return {GraphStage::column(point.x), GraphStage::row(point.y)};
}

// A drag of the point through the offsets, a render after every step.
void drag(GraphStage& stage, int index, const std::vector<CPoint>& offsets) {
    // Taken before the press: the offsets all count from this starting place, not from the step
    // before.
    const CPoint from = pointAt(stage, index);
    stage.press(from.x, from.y);
    // The press gets its own render, so that its repaint is not merged with that of the first
    // move.
    stage.host.render(stage.view.m_hWnd);
    for (const CPoint& offset : offsets) {
        stage.moveTo(from.x + offset.x, from.y + offset.y);
        stage.host.render(stage.view.m_hWnd);
    }
    stage.host.release();
    stage.host.render(stage.view.m_hWnd);
}

void showBrainwaveAsReference(GraphStage& stage) {
    setWave(stage.session().brainwaveCurve, 250, true, 0.11);
    // The order matters: the set command works on the curve chosen in the list, so entry 1 is
    // chosen before it and the master curve again after it.
    stage.choose(1);
    stage.command(kGraphSetId);
    stage.choose(0);
}

// 250 smoothed points at zoom 4 on the window 0.5 to 0.75: the curve reaches past both
// ends of the strip.
void showWaveZoomedIn(GraphStage& stage) {
    setWave(stage.master(), 250, true, 0.3);
    // Zoom and window must agree, 1 / (0.75 - 0.5) = 4. The lane then starts at column 200 - 784 *
    // 2 = -1368. Written straight into the document, the values reach the pane through the two
    // calls at the end.
    stage.session().zoom = 4;
    stage.session().viewStart = 0.5;
    stage.session().viewEnd = 0.75;
    stage.pane.updateLayout();
    stage.pane.Invalidate(FALSE);
}

TEST(PaneGraphPaint, StepByStepPaintsMatchAPaintFromScratch) {
    struct Case {
        const char* name;
        std::function<void(GraphStage&)> steps;
    };
    // Mostly vertical, because 250 points stand only 784 / 249 = 3.1 columns apart; 3 to the right
    // already comes close to the next point.
    const std::vector<CPoint> upAndAcross{{0, -20}, {0, -45}, {3, -30}, {-2, 25}, {1, 60}};
    const Case cases[] = {
        {"an inner point of 250 smoothed beside the reference",
         [&](GraphStage& stage) {
             setWave(stage.master(), 250, true, 0.3);
             showBrainwaveAsReference(stage);
             drag(stage, 125, upAndAcross);
         }},
        {"the first point of 40 smoothed",
         [&](GraphStage& stage) {
             setWave(stage.master(), 40, true, 0.5);
             drag(stage, 0, {{0, -30}, {0, 50}, {0, 10}});
         }},
        {"the last point of 40 smoothed",
         [&](GraphStage& stage) {
             setWave(stage.master(), 40, true, 0.5);
             drag(stage, 39, {{0, 40}, {0, -70}});
         }},
        {"an inner point of 6 points as a line",
         [&](GraphStage& stage) {
             setWave(stage.master(), 6, false, 1.0);
             // Six points stand about 157 columns apart, so moves of 30 and -40 keep the point
             // between its neighbours.
             drag(stage, 2, {{30, 50}, {-40, -90}, {10, 20}});
         }},
        {"the selection moved by clicks on points",
         [&](GraphStage& stage) {
             setWave(stage.master(), 30, true, 0.4);
             // Two inner points, then the last and the first, so the old and new selection lie far
             // apart and also touch both ends of the strip.
             for (int index : {3, 17, 29, 0}) {
                 const CPoint at = pointAt(stage, index);
                 stage.click(at.x, at.y);
                 stage.host.render(stage.view.m_hWnd);
             }
         }},
        {"a point added and dragged off the plot",
         [&](GraphStage& stage) {
             setWave(stage.master(), 12, true, 0.6);
             // A free place: the nearest of the 12 points, index 4, stands at column 485 and row
             // 114. The last move, to row 10, is above the plot, which begins at row 61.
             stage.press(500, 150);
             stage.host.render(stage.view.m_hWnd);
             stage.moveTo(500, 100);
             stage.host.render(stage.view.m_hWnd);
             stage.moveTo(500, 10);
             stage.host.render(stage.view.m_hWnd);
             stage.host.release();
         }},
        {"the reference set, cleared and set again",
         [&](GraphStage& stage) {
             setWave(stage.master(), 20, true, 0.4);
             showBrainwaveAsReference(stage);
             stage.host.render(stage.view.m_hWnd);
             // Rendered after each command, since the reference has to vanish from the picture and
             // come back in it; the drag then repaints a part of the curve over it.
             stage.command(kGraphClearId);
             stage.host.render(stage.view.m_hWnd);
             stage.command(kGraphSetId);
             stage.host.render(stage.view.m_hWnd);
             drag(stage, 7, {{0, 30}});
         }},
        {"zoomed in with the curve reaching past both ends",
         [&](GraphStage& stage) {
             showWaveZoomedIn(stage);
             stage.host.render(stage.view.m_hWnd);
             // A move without a button pressed, so the hover is painted before the drag begins.
             stage.moveTo(600, 180);
             stage.host.render(stage.view.m_hWnd);
             CDPoint point;
             stage.master().getPoint(150, point);
             // GraphStage::column does not know the zoom, so the column is worked out here: 150 /
             // 249 = 0.6024 gives 200 + 784 * 0.1024 * 4, column 521.
             const int x = 200 + static_cast<int>(784 * (point.x - 0.5) * 4);
             const int y = GraphStage::row(point.y);
             stage.press(x, y);
             stage.moveTo(x, y - 30);
             stage.host.render(stage.view.m_hWnd);
             stage.moveTo(x, y + 20);
             stage.host.render(stage.view.m_hWnd);
             stage.host.release();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphStage stage;
        // A first complete paint. Without it the steps might end in one full paint, and nothing
        // would be tested against it.
        stage.host.render(stage.view.m_hWnd);
        c.steps(stage);
        const std::vector<std::uint32_t> shown = snapshot(stage);
        const std::vector<std::uint32_t> scratch = paintedFromScratch(stage);
        const Mismatch m = mismatch(shown, scratch);
        EXPECT_EQ(m.count, 0) << "first at " << m.firstX << ", " << m.firstY;
    }
}

// The curve reaches into the legend when the lane starts left of the window; the legend
// and the side fills cover it there.
TEST(PaneGraphPaint, TheLegendCoversTheCurveLeftOfTheWindow) {
    GraphStage stage;
    showWaveZoomedIn(stage);
    const std::vector<std::uint32_t> shown = snapshot(stage);
    const auto orange = [&](int x, int y) {
        const std::uint32_t p = shown[y * kWidth + x];
        // Red well above blue, which grey and white pixels are not.
        return static_cast<int>((p >> 16) & 0xFF) - static_cast<int>(p & 0xFF) > 60;
    };
    int inLegend = 0;
    // Columns 150 to 197 lie left of the strip, where the unclipped curve would run on. The
    // margins of two pixels keep the plot's edge rows out.
    for (int y = GraphStage::kTop + 2; y < GraphStage::kBottom - 2; ++y)
        for (int x = 150; x < 198; ++x)
            inLegend += orange(x, y);
    EXPECT_EQ(inLegend, 0);
    int onPlot = 0;
    for (int y = GraphStage::kTop; y <= GraphStage::kBottom; ++y)
        for (int x = 210; x < 400; ++x)
            onPlot += orange(x, y);
    // Proves that the curve was drawn at all; an empty picture would satisfy the legend check too.
    EXPECT_GT(onPlot, 100) << "the markers and dashes show on the plot";
}

// Ticks while the hover (or the play position) moves over a curve repaint only what moved;
// the pane must then show what a paint from scratch shows, also when the position moved on
// again between the tick and its paint.
TEST(PaneGraphPaint, TickPaintsMatchAPaintFromScratch) {
    GraphStage stage;
    setWave(stage.master(), 40, true, 0.5);
    stage.pane.Invalidate(FALSE);
    stage.host.render(stage.view.m_hWnd);
    // Sets the position first, as playbackTick reads it to decide what has to be repainted.
    const auto tickAt = [&](double hover) {
        stage.session().hoverPosition = hover;
        stage.pane.playbackTick();
    };
    // From 0.3 to 0.3001 is less than a tenth of a column, 0.35 to 0.8 a long jump. -1.0 takes the
    // line away, the next value brings it back, and 0.0 and 1.0 are the strip's two ends.
    for (const double hover : {0.3, 0.3001, 0.35, 0.8, -1.0, 0.6, 0.0, 1.0}) {
        SCOPED_TRACE(hover);
        tickAt(hover);
        stage.host.render(stage.view.m_hWnd);
        const std::vector<std::uint32_t> shown = snapshot(stage);
        const Mismatch m = mismatch(shown, paintedFromScratch(stage));
        EXPECT_EQ(m.count, 0) << "first at " << m.firstX << ", " << m.firstY;
    }
    // The paint comes after the position moved on: it shows the tick's position.
    tickAt(0.3);
    // Changed without a tick, so nothing has been marked for repainting at 0.45.
    stage.session().hoverPosition = 0.45;
    stage.host.render(stage.view.m_hWnd);
    const std::vector<std::uint32_t> shown = snapshot(stage);
    // Put back to the tick's position, because the paint from scratch takes its position from the
    // document and would otherwise draw 0.45.
    stage.session().hoverPosition = 0.3;
    const Mismatch m = mismatch(shown, paintedFromScratch(stage));
    EXPECT_EQ(m.count, 0) << "first at " << m.firstX << ", " << m.firstY;
}

} // namespace
