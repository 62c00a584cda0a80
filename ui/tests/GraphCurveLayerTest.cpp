#include "ui/GraphCurveLayer.h"
#include "ui/Drawing.h"
#include "ui/Theme.h"

#include "ui/tests/Pixels.h"
#include "ui/tests/ScopedDisplayScale.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using uitest::Canvas;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 700;
constexpr int kHeight = 260;
const uitest::Pixel kGrey60{60, 60, 60, 255};

std::vector<CDPoint> wave(int count, double phase) {
    std::vector<CDPoint> points;
    for (int p = 0; p < count; ++p)
        points.push_back({count == 1 ? 0.0 : p / (count - 1.0), 0.5 + 0.4 * std::sin(p * phase)});
    return points;
}

// Four corner-cutting passes, as the curve smooths itself.
std::vector<CDPoint> smoothed(const std::vector<CDPoint>& points) {
    CGraph graph;
    graph.setPoints(points);
    graph.setSmooth(true);
    return graph.getSmoothedPoints();
}

// The curve as the drawing rules describe it, the plain way: every smoothed vertex, the
// full antialiasing and a stroke per marker.
void drawPlainly(cairo_t* cr, const GraphCurveDrawing& curve) {
    const CRect& a = curve.area;
    const auto x = [&](const std::vector<CDPoint>& list, size_t i) {
        return i == 0 ? a.left : a.left + a.Width() * list[i].x;
    };
    const auto y = [&](const CDPoint& p) { return a.bottom - a.Height() * p.y; };
    const auto polyline = [&](const std::vector<CDPoint>& list) {
        cairo_new_path(cr);
        for (size_t i = 0; i < list.size(); ++i)
            cairo_line_to(cr, x(list, i), y(list[i]));
        cairo_stroke(cr);
    };
    cairo_set_line_width(cr, curve.lineWidth);
    if (curve.smoothed.empty()) {
        setSourceColor(cr, curve.color, 1.0);
        polyline(curve.points);
    } else {
        const double dash = 3.5;
        cairo_set_dash(cr, &dash, 1, 0);
        setSourceColor(cr, curve.active ? kUiGraphLineActive : curve.color, 1.0);
        polyline(curve.points);
        cairo_set_dash(cr, nullptr, 0, 0);
        setSourceColor(cr, curve.color, 1.0);
        polyline(curve.smoothed);
    }
    cairo_set_line_width(cr, curve.pointLineWidth);
    setSourceColor(cr, curve.active ? kUiGraphPointActive : curve.color, 1.0);
    for (size_t i = 0; i < curve.points.size(); ++i) {
        if (curve.active) {
            cairo_new_path(cr);
            cairo_arc(cr, x(curve.points, i), y(curve.points[i]),
                      kUiGraphPointSizeActive * g_dpiScale / 2, 0, 2 * kPi);
            cairo_stroke(cr);
            if (static_cast<int>(i) == curve.selectedIndex) {
                cairo_arc(cr, x(curve.points, i), y(curve.points[i]),
                          kUiGraphSelectedRing * g_dpiScale / 2, 0, 2 * kPi);
                cairo_stroke(cr);
            }
        } else if (i > 0 && i + 1 < curve.points.size()) {
            const double s = kUiGraphPointSize * g_dpiScale;
            cairo_rectangle(cr, std::round(x(curve.points, i) - s / 2),
                            std::round(y(curve.points[i]) - s / 2), static_cast<int>(s),
                            static_cast<int>(s));
            cairo_fill(cr);
        }
    }
}

struct Difference {
    int ink = 0;     // pixels that either picture drew
    int far = 0;     // pixels whose colours differ by more than a quarter of the range
    int largest = 0; // the largest difference of a channel
    double mean = 0; // mean channel difference over the inked pixels
};

bool same(const uitest::Pixel& p, const uitest::Pixel& q) {
    return p.red == q.red && p.green == q.green && p.blue == q.blue && p.alpha == q.alpha;
}

// Over the pixels that either picture drew on the background.
Difference compare(Canvas& a, Canvas& b, const uitest::Pixel& background = {}) {
    Difference d;
    double sum = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uitest::Pixel p = a.at(x, y);
            const uitest::Pixel q = b.at(x, y);
            if (same(p, background) && same(q, background))
                continue;
            ++d.ink;
            const int diff = std::max({std::abs(p.red - q.red), std::abs(p.green - q.green),
                                       std::abs(p.blue - q.blue), std::abs(p.alpha - q.alpha)});
            d.largest = std::max(d.largest, diff);
            d.far += diff > 64;
            sum += diff;
        }
    d.mean = d.ink ? sum / d.ink : 0;
    return d;
}

std::string describe(const Difference& d) {
    return "ink " + std::to_string(d.ink) + ", far " + std::to_string(d.far) + ", largest " +
           std::to_string(d.largest) + ", mean " + std::to_string(d.mean);
}

GraphCurveDrawing curveOf(std::vector<CDPoint> points, bool smooth, bool active, int selected) {
    GraphCurveDrawing curve;
    curve.smoothed = smooth ? smoothed(points) : std::vector<CDPoint>{};
    curve.points = std::move(points);
    curve.area = CRect(40, 30, 660, 230);
    curve.active = active;
    curve.color = CColor(210);
    curve.selectedIndex = selected;
    curve.lineWidth = 1.5;
    curve.pointLineWidth = 1.25;
    return curve;
}

TEST(DrawGraphCurve, MatchesThePlainDrawingOfEveryVertexAndMarker) {
    struct Case {
        const char* name;
        int count;
        bool smooth;
        bool active;
        int selected;
        double scale;
    };
    const Case cases[] = {
        {"250 smoothed points, edited", 250, true, true, 125, 1.0},
        {"250 smoothed points, reference", 250, true, false, -1, 1.0},
        {"12 smoothed points, edited, first selected", 12, true, true, 0, 1.0},
        {"40 points as a line, edited", 40, false, true, 39, 1.0},
        {"60 smoothed points at scale 1.5", 60, true, true, 30, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::ScopedDisplayScale scale(c.scale);
        const GraphCurveDrawing curve = curveOf(wave(c.count, 0.3), c.smooth, c.active, c.selected);
        Canvas drawn(kWidth, kHeight);
        drawn.fill(CColor(60));
        drawGraphCurve(drawn.dc(), curve.points, curve.smoothed, curve.area, curve.active,
                       curve.color, curve.selectedIndex, curve.lineWidth, curve.pointLineWidth);
        Canvas plain(kWidth, kHeight);
        plain.fill(CColor(60));
        drawPlainly(plain.cr(), curve);
        const Difference d = compare(drawn, plain, kGrey60);
        EXPECT_GT(d.ink, 500) << describe(d);
        EXPECT_LE(d.far, d.ink / 200) << describe(d);
        // The dashes' coarser coverage and the rings stroked together shift edge pixels a
        // little; a missing or misplaced piece moves many far.
        EXPECT_LT(d.mean, 6.0) << describe(d);
    }
}

TEST(DrawGraphCurve, PlainDrawingComparisonSeesAMissingPiece) {
    // The comparison above must fail on a curve that lacks one marker or its last stretch.
    const GraphCurveDrawing curve = curveOf(wave(30, 0.3), true, true, 3);
    Canvas plain(kWidth, kHeight);
    plain.fill(CColor(60));
    drawPlainly(plain.cr(), curve);
    GraphCurveDrawing shorter = curve;
    shorter.points.pop_back();
    shorter.smoothed = smoothed(shorter.points);
    Canvas drawn(kWidth, kHeight);
    drawn.fill(CColor(60));
    drawGraphCurve(drawn.dc(), shorter.points, shorter.smoothed, curve.area, true, curve.color, 3,
                   curve.lineWidth, curve.pointLineWidth);
    const Difference d = compare(drawn, plain, kGrey60);
    EXPECT_GT(d.far, d.ink / 200) << describe(d);
}

// The layer brought from one curve to the next against a layer that draws the next curve
// from scratch.
TEST(GraphCurveLayer, AnUpdatedLayerShowsWhatAFreshOneShows) {
    struct Case {
        const char* name;
        int count;
        bool smooth;
        int selected;
        int moved;         // the point moved, -1 none
        CDPoint to;        // its new place
        int selectedAfter; // the selection afterwards
    };
    const Case cases[] = {
        {"inner point of 250 smoothed", 250, true, 125, 125, {0.502, 0.95}, 125},
        {"first point of 250 smoothed", 250, true, 0, 0, {0.0, 0.05}, 0},
        {"last point of 250 smoothed", 250, true, 249, 249, {1.0, 0.9}, 249},
        {"inner point of 5 smoothed, far", 5, true, 2, 2, {0.3, 0.0}, 2},
        {"second point of 4 smoothed", 4, true, 1, 1, {0.2, 1.0}, 1},
        {"inner point of a 20-point line", 20, false, 10, 10, {0.55, 0.1}, 10},
        {"selection moves only", 60, true, 5, -1, {}, 50},
        {"point moved and selection dropped", 60, true, 20, 20, {0.33, 0.6}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CDPoint> before = wave(c.count, 0.7);
        std::vector<CDPoint> after = before;
        if (c.moved >= 0)
            after[c.moved] = c.to;
        const GraphCurveDrawing first = curveOf(before, c.smooth, true, c.selected);
        const GraphCurveDrawing next = curveOf(after, c.smooth, true, c.selectedAfter);

        const auto paint = [](CGraphCurveLayer& layer, Canvas& canvas,
                              const GraphCurveDrawing& curve) {
            canvas.fill(CColor(60));
            layer.paint(*canvas.dc(), {kWidth, kHeight}, curve);
        };
        CGraphCurveLayer updated;
        Canvas scratch(kWidth, kHeight);
        paint(updated, scratch, first);
        Canvas shown(kWidth, kHeight);
        paint(updated, shown, next);

        CGraphCurveLayer fresh;
        Canvas expected(kWidth, kHeight);
        paint(fresh, expected, next);

        CGraphCurveLayer oldLayer;
        Canvas old(kWidth, kHeight);
        paint(oldLayer, old, first);
        ASSERT_GT(compare(old, expected, kGrey60).far, 0) << "the change shows";

        const Difference d = compare(shown, expected, kGrey60);
        // The rasteriser's coverage of a row depends a little on the other edges of the
        // path; anything left over or missing differs by far more.
        EXPECT_GT(d.ink, 500);
        EXPECT_EQ(d.far, 0) << describe(d);
        EXPECT_LE(d.largest, 16) << describe(d);
    }
}

} // namespace
