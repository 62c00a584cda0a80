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

void drawGraphCurve(CDC* dc, const std::vector<CDPoint>& points,
                    const std::vector<CDPoint>& smoothed, const RECT& area, bool active,
                    const CColor& color, int selectedIndex, double lineWidth,
                    double pointLineWidth) {
    if (points.empty())
        return;
    LineContext line(dc);
    cairo_t* cr = line.get();
    if (!cr)
        return;
    const double width = area.right - area.left;
    const double height = area.bottom - area.top;
    auto mapX = [&](const std::vector<CDPoint>& list, size_t i) {
        return i == 0 ? area.left : area.left + width * list[i].x;
    };
    auto mapY = [&](const CDPoint& p) { return area.bottom - height * p.y; };
    auto polyline = [&](const std::vector<CDPoint>& list) {
        cairo_new_path(cr);
        for (size_t i = 0; i < list.size(); ++i)
            cairo_line_to(cr, mapX(list, i), mapY(list[i]));
        cairo_stroke(cr);
    };

    cairo_set_line_width(cr, lineWidth);
    if (smoothed.empty()) {
        setSourceColor(cr, color, 1.0);
        polyline(points);
    } else {
        const double dash = 3.5;
        cairo_set_dash(cr, &dash, 1, 0);
        setSourceColor(cr, active ? kUiGraphLineActive : color, 1.0);
        polyline(points);
        cairo_set_dash(cr, nullptr, 0, 0);
        setSourceColor(cr, color, 1.0);
        polyline(smoothed);
    }

    cairo_set_line_width(cr, pointLineWidth);
    setSourceColor(cr, active ? kUiGraphPointActive : color, 1.0);
    if (active) {
        for (size_t i = 0; i < points.size(); ++i) {
            const double x = mapX(points, i), y = mapY(points[i]);
            cairo_new_path(cr);
            cairo_arc(cr, x, y, kUiGraphPointSizeActive * g_dpiScale / 2, 0, 2 * kPi);
            cairo_stroke(cr);
            if (static_cast<int>(i) == selectedIndex) {
                cairo_arc(cr, x, y, kUiGraphSelectedRing * g_dpiScale / 2, 0, 2 * kPi);
                cairo_stroke(cr);
            }
        }
        return;
    }
    const double s = kUiGraphPointSize * g_dpiScale;
    const int side = static_cast<int>(s);
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const double x = std::round(mapX(points, i) - s / 2);
        const double y = std::round(mapY(points[i]) - s / 2);
        cairo_rectangle(cr, x, y, side, side);
    }
    cairo_fill(cr);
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
