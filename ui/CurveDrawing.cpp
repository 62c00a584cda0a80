#include "ui/Drawing.h"
#include "ui/Theme.h"

#include <cairo.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Line drawing straight over the device context, flushed when done.
class LineContext {
public:
    explicit LineContext(CDC* dc) : m_cr(dc ? dc->getCairo() : nullptr) {
        if (m_cr) {
            cairo_save(m_cr);
            cairo_new_path(m_cr);
            cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_DEFAULT);
        }
    }
    ~LineContext() {
        if (m_cr) {
            cairo_restore(m_cr);
            cairo_surface_flush(cairo_get_target(m_cr));
        }
    }
    LineContext(const LineContext&) = delete;
    LineContext& operator=(const LineContext&) = delete;
    cairo_t* get() const { return m_cr; }

private:
    cairo_t* m_cr;
};

CColor withLightness(const CColor& color, double lightness) {
    CColorHsl hsl = color.toHsl();
    hsl.lightness = static_cast<float>(lightness);
    hsl.clamp();
    return hsl.toColor();
}

} // namespace

void drawFadeCurve(CDC* dc, bool fadeOut, const RECT& rect, TypeFadeCurve curve,
                   const CColor& color, double lineWidth) {
    if (rect.right - rect.left <= 1)
        return;
    LineContext line(dc);
    cairo_t* cr = line.get();
    if (!cr)
        return;
    const FadeFunction f = getFadeCurve(curve);
    const double w = rect.right - rect.left - 1;
    const double h = rect.bottom - rect.top - 1;
    auto yAt = [&](double fraction) { return rect.top + (1 - f(fraction)) * h; };
    if (fadeOut) {
        cairo_move_to(cr, rect.right, yAt(0));
        for (double x = w; x >= 0; x -= 0.5)
            cairo_line_to(cr, rect.left + x, yAt((w - x) / w));
    } else {
        cairo_move_to(cr, rect.left, yAt(0));
        for (double x = 0; x <= w; x += 0.5)
            cairo_line_to(cr, rect.left + x, yAt(x / w));
    }
    setSourceColor(cr, color, 1.0);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

namespace {

struct CurveMap {
    double left, bottom, width, height;
    // The first point always sits at the left edge.
    double x(const std::vector<CDPoint>& list, size_t i) const {
        return i == 0 ? left : left + width * list[i].x;
    }
    double y(const CDPoint& p) const { return bottom - height * p.y; }
};

CurveMap curveMap(const RECT& area) {
    return {static_cast<double>(area.left), static_cast<double>(area.bottom),
            static_cast<double>(area.right - area.left),
            static_cast<double>(area.bottom - area.top)};
}

void strokePolyline(cairo_t* cr, const CurveMap& map, const std::vector<CDPoint>& list) {
    cairo_new_path(cr);
    for (size_t i = 0; i < list.size(); ++i)
        cairo_line_to(cr, map.x(list, i), map.y(list[i]));
    cairo_stroke(cr);
}

// The vertices of a polyline reaching the columns [left, right), one per pixel column: a
// smoothed curve has sixteen vertices per point, several to a column, and the stroke costs
// by its vertices. The first vertex of each column is kept (and the last one), so a part
// drawn again takes the same vertices as the whole; one kept vertex beyond each end keeps
// the stroke's ends outside the columns.
void strokeByColumns(cairo_t* cr, const CurveMap& map, const std::vector<CDPoint>& list,
                     double left, double right) {
    cairo_new_path(cr);
    double column = 0;
    bool pending = false;
    double pendingX = 0, pendingY = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const double x = map.x(list, i);
        if (i > 0 && i + 1 < list.size() && std::floor(x) == column)
            continue;
        column = std::floor(x);
        const double y = map.y(list[i]);
        if (x < left) {
            pending = true;
            pendingX = x;
            pendingY = y;
            continue;
        }
        if (pending) {
            cairo_line_to(cr, pendingX, pendingY);
            pending = false;
        }
        cairo_line_to(cr, x, y);
        if (x >= right)
            break;
    }
    cairo_stroke(cr);
}

double ringRadius(const GraphCurveDrawing& curve, size_t i) {
    const double diameter =
        static_cast<int>(i) == curve.selectedIndex ? kUiGraphSelectedRing : kUiGraphPointSizeActive;
    return diameter * g_dpiScale / 2;
}

} // namespace

double graphMarkerReach(const GraphCurveDrawing& curve) {
    const double marker = curve.active ? kUiGraphSelectedRing / 2 : kUiGraphPointSize;
    return marker * g_dpiScale + curve.pointLineWidth + curve.lineWidth + 1;
}

double graphJoinReach(const GraphCurveDrawing& curve) {
    // A miter join reaches up to the miter limit (10) times half the line width.
    return 5 * curve.lineWidth + 2;
}

void drawGraphCurveDashes(CDC* dc, const GraphCurveDrawing& curve) {
    if (curve.points.empty() || curve.smoothed.empty())
        return;
    LineContext line(dc);
    cairo_t* cr = line.get();
    if (!cr)
        return;
    // The dashes are redrawn on every step of a drag (a moved point shifts every dash after
    // it); the coarser coverage steps cost a third and do not show on a dashed guide line.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
    cairo_set_line_width(cr, curve.lineWidth);
    const double dash = 3.5;
    cairo_set_dash(cr, &dash, 1, 0);
    setSourceColor(cr, curve.active ? kUiGraphLineActive : curve.color, 1.0);
    strokePolyline(cr, curveMap(curve.area), curve.points);
}

void paintGraphCurveBody(cairo_t* cr, const GraphCurveDrawing& curve, double left, double right) {
    const std::vector<CDPoint>& points = curve.points;
    if (points.empty())
        return;
    const CurveMap map = curveMap(curve.area);
    cairo_save(cr);
    cairo_set_line_width(cr, curve.lineWidth);
    setSourceColor(cr, curve.color, 1.0);
    if (curve.smoothed.empty())
        strokePolyline(cr, map, points);
    else
        strokeByColumns(cr, map, curve.smoothed, left - graphJoinReach(curve),
                        right + graphJoinReach(curve));

    cairo_set_line_width(cr, curve.pointLineWidth);
    setSourceColor(cr, curve.active ? kUiGraphPointActive : curve.color, 1.0);
    const double reach = graphMarkerReach(curve);
    const auto reaches = [&](double x) { return x + reach >= left && x - reach < right; };
    if (curve.active) {
        // One stroke for every ring: a stroke each pays its set-up hundreds of times.
        cairo_new_path(cr);
        for (size_t i = 0; i < points.size(); ++i) {
            const double x = map.x(points, i), y = map.y(points[i]);
            if (!reaches(x))
                continue;
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, kUiGraphPointSizeActive * g_dpiScale / 2, 0, 2 * kPi);
            if (static_cast<int>(i) == curve.selectedIndex) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y, ringRadius(curve, i), 0, 2 * kPi);
            }
        }
        cairo_stroke(cr);
    } else {
        const double s = kUiGraphPointSize * g_dpiScale;
        const int side = static_cast<int>(s);
        for (size_t i = 1; i + 1 < points.size(); ++i) {
            if (!reaches(map.x(points, i)))
                continue;
            const double x = std::round(map.x(points, i) - s / 2);
            const double y = std::round(map.y(points[i]) - s / 2);
            cairo_rectangle(cr, x, y, side, side);
        }
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawGraphCurve(CDC* dc, const std::vector<CDPoint>& points,
                    const std::vector<CDPoint>& smoothed, const RECT& area, bool active,
                    const CColor& color, int selectedIndex, double lineWidth,
                    double pointLineWidth) {
    if (points.empty())
        return;
    const GraphCurveDrawing curve{points, smoothed,      CRect(area), active,
                                  color,  selectedIndex, lineWidth,   pointLineWidth};
    drawGraphCurveDashes(dc, curve);
    LineContext line(dc);
    if (cairo_t* cr = line.get())
        paintGraphCurveBody(cr, curve, -HUGE_VAL, HUGE_VAL);
}

void drawPlayheadMarker(CDC* dc, int left, int top, int right, int bottom) {
    LineContext line(dc);
    cairo_t* cr = line.get();
    if (!cr)
        return;
    pathRoundedRect(cr, left, top, right - left, bottom - top, 3);
    setSourceColor(cr, kUiAccentColor, 0.5);
    cairo_fill_preserve(cr);
    setSourceColor(cr, kUiAccentColor, 1.0);
    cairo_set_line_width(cr, 1.5 * g_dpiScale);
    cairo_stroke(cr);
    const double x = left + (right - left) / 2 + 0.5;
    cairo_move_to(cr, x, top - 2);
    cairo_line_to(cr, x, top + (bottom - top) * 0.75);
    cairo_set_line_width(cr, g_dpiScale);
    setSourceColor(cr, kUiAccentColor, 0.75);
    cairo_stroke(cr);
}

void drawSegmentBlock(CDC* dc, const RECT& rect, double fadeInWidth, double fadeOutWidth,
                      const CColor& segmentColor, bool selected) {
    LineContext line(dc);
    cairo_t* cr = line.get();
    if (!cr)
        return;
    const double l = segmentColor.toHsl().lightness;
    const CColor outline = withLightness(segmentColor, l + (1 - l) * (selected ? 0.85 : 0.5));
    const double w = static_cast<int>(g_dpiScale * (selected ? 2 : 1));

    double top = l + (1 - l) * 0.4;
    double bottom = l + (1 - top) * 0.2;
    if (selected) {
        top = top + (1 - top) * 0.4;
        bottom = bottom + (1 - top) * 0.2;
    }
    CColorPair body(withLightness(segmentColor, top), withLightness(segmentColor, bottom));
    if (selected)
        std::swap(body.first, body.second);
    fillGradientRect(cr, rect.left, rect.top, rect.right, rect.bottom, body.first, body.second,
                     1.0);

    const CColorPair shaded = shadeColorPair(body);
    if (fadeInWidth > 0)
        fillGradientRect(cr, rect.left, rect.top, rect.left + fadeInWidth - 1, rect.bottom,
                         shaded.first, shaded.second, 1.0);
    if (fadeOutWidth > 0)
        fillGradientRect(cr, rect.right - fadeOutWidth + 1, rect.top, rect.right - 1, rect.bottom,
                         shaded.first, shaded.second, 1.0);

    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, w);
    setSourceColor(cr, outline, 1.0);
    cairo_move_to(cr, rect.left + 0.5, rect.top + w / 2 + 0.5);
    cairo_line_to(cr, rect.right, rect.top + w / 2 + 0.5);
    cairo_move_to(cr, rect.left + 0.5, rect.bottom - 0.5);
    cairo_line_to(cr, rect.right, rect.bottom - 0.5);
    if (fadeInWidth <= 0 || selected) {
        cairo_move_to(cr, rect.left + w / 2, rect.top + w);
        cairo_line_to(cr, rect.left + w / 2, rect.bottom - w);
    }
    if (fadeOutWidth <= 0 || selected) {
        cairo_move_to(cr, rect.right - w / 2, rect.top + w);
        cairo_line_to(cr, rect.right - w / 2, rect.bottom - w);
    }
    cairo_stroke(cr);
}
