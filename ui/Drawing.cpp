#include "ui/Drawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxBoxSide = 10000;

// Everything drawn between the two calls reaches the target in one blend, as if drawn on a
// surface of its own first.
class BlendGroup {
public:
    explicit BlendGroup(cairo_t* cr) : m_cr(cr) { cairo_push_group(cr); }
    ~BlendGroup() {
        cairo_pop_group_to_source(m_cr);
        cairo_paint(m_cr);
    }
    BlendGroup(const BlendGroup&) = delete;
    BlendGroup& operator=(const BlendGroup&) = delete;

private:
    cairo_t* m_cr;
};

} // namespace

void setSourceColor(cairo_t* cr, const CColor& color, double alpha) {
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, alpha);
}

void pathRoundedRect(cairo_t* cr, double x, double y, double width, double height, double radius) {
    constexpr double kQuarter = 3.14159265358979323846 / 2.0;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -kQuarter, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, kQuarter);
    cairo_arc(cr, x + radius, y + height - radius, radius, kQuarter, 2 * kQuarter);
    cairo_arc(cr, x + radius, y + radius, radius, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(cr);
}

namespace {

cairo_pattern_t* createVerticalGradient(double y0, double y1, const CColor& first,
                                        const CColor& second, double alpha) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, first.red / 255.0, first.green / 255.0,
                                      first.blue / 255.0, alpha);
    cairo_pattern_add_color_stop_rgba(pattern, 1, second.red / 255.0, second.green / 255.0,
                                      second.blue / 255.0, alpha);
    return pattern;
}

void fillWith(cairo_t* cr, const CColor& first, const CColor& second, double y0, double y1,
              double alpha) {
    if (first == second) {
        setSourceColor(cr, first, alpha);
        cairo_fill_preserve(cr);
        return;
    }
    cairo_pattern_t* pattern = createVerticalGradient(y0, y1, first, second, alpha);
    cairo_set_source(cr, pattern);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pattern);
}

} // namespace

void fillGradientRect(cairo_t* cr, double x0, double y0, double x1, double y1, const CColor& first,
                      const CColor& second, double alpha) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    fillWith(cr, first, second, y0, y1, alpha);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void fillThroughMask(cairo_t* cr, double x, double y, double width, double height,
                     const CColor& color) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_IN);
    setSourceColor(cr, color, 1.0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void blendSurfaceToDc(cairo_surface_t* surface, CDC* dc, const RECT& rect) {
    cairo_t* cr = dc ? dc->getCairo() : nullptr;
    if (!cr || !surface)
        return;
    cairo_surface_flush(surface);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_clip(cr);
    cairo_set_source_surface(cr, surface, rect.left, rect.top);
    cairo_paint(cr);
    cairo_restore(cr);
}

void paintBox(cairo_t* cr, double x, double y, double width, double height, const CColor& border,
              const CColorPair& fill, double borderWidth, double radius, double alpha) {
    const double half = borderWidth / 2;
    cairo_save(cr);
    if (radius == 0) {
        fillGradientRect(cr, x, y, x + width, y + height, fill.first, fill.second, alpha);
        if (borderWidth != 0) {
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            cairo_new_path(cr);
            cairo_rectangle(cr, x + half, y + half, width - borderWidth, height - borderWidth);
            setSourceColor(cr, border, alpha);
            cairo_set_line_width(cr, borderWidth);
            cairo_stroke(cr);
        }
    } else {
        cairo_new_path(cr);
        pathRoundedRect(cr, x + half, y + half, width - borderWidth, height - borderWidth, radius);
        fillWith(cr, fill.first, fill.second, y, y + height, alpha);
        if (borderWidth != 0) {
            setSourceColor(cr, border, alpha);
            cairo_set_line_width(cr, borderWidth);
            cairo_stroke_preserve(cr);
        }
        cairo_new_path(cr);
    }
    cairo_restore(cr);
}

void drawBox(CDC* dc, const RECT& rect, const CColor& border, const CColorPair& fill,
             double borderWidth, double radius, double alpha) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    cairo_t* cr = dc ? dc->getCairo() : nullptr;
    if (!cr || width <= 0 || height <= 0 || width >= kMaxBoxSide || height >= kMaxBoxSide)
        return;
    cairo_save(cr);
    // The group is as large as the clip: without this it would be the whole surface.
    cairo_rectangle(cr, rect.left, rect.top, width, height);
    cairo_clip(cr);
    {
        BlendGroup group(cr);
        cairo_translate(cr, rect.left, rect.top);
        paintBox(cr, 0, 0, width, height, border, fill, borderWidth, radius, alpha);
    }
    cairo_restore(cr);
}

void drawBarBackground(CDC* dc, const RECT& rect, bool bottomLine) {
    drawBox(dc, rect, CColor(0), CColorPair(CColor(70), CColor(40)), 0, 0, 1.0);
    if (bottomLine)
        drawLine(dc, {rect.left, rect.bottom - 1}, {rect.right, rect.bottom - 1}, RGB(255, 150, 0),
                 1);
}

void drawScrollBar(CDC* dc, const RECT& track, RECT thumb) {
    cairo_t* cr = dc ? dc->getCairo() : nullptr;
    if (!cr)
        return;
    // A rectangle empty in both directions stands for "no thumb"; a thin one still shows.
    const bool hasThumb = thumb.right > thumb.left || thumb.bottom > thumb.top;
    thumb.right = std::max(thumb.right, thumb.left + 1);
    thumb.bottom = std::max(thumb.bottom, thumb.top + 1);
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_line_width(cr, 1.25);
    cairo_new_path(cr);
    cairo_rectangle(cr, track.left, track.top, track.right - track.left, track.bottom - track.top);
    setSourceColor(cr, CColor(45), 1.0);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    const int thumbWidth = thumb.right - thumb.left;
    const int thumbHeight = thumb.bottom - thumb.top;
    if (hasThumb && thumbWidth > 0 && thumbHeight > 0)
        paintBox(cr, thumb.left, thumb.top, thumbWidth, thumbHeight, CColor(110),
                 CColorPair(CColor(130)), 1, 0, 1.0);
    cairo_restore(cr);
    cairo_surface_flush(cairo_get_target(cr));
}

void drawLevelMeterBar(CDC* dc, double level, const RECT& rect, const CColor& background,
                       double borderWidth, const CColor& border, bool vertical,
                       bool squareRootScale) {
    cairo_t* cr = dc ? dc->getCairo() : nullptr;
    const double w = rect.right - rect.left;
    const double h = rect.bottom - rect.top;
    if (!cr || w <= 0 || h <= 0 || w >= kMaxBoxSide || h >= kMaxBoxSide)
        return;
    if (squareRootScale)
        level = std::sqrt(std::max(level, 0.0));
    const double n = borderWidth;
    cairo_save(cr);
    // The group only as large as what the bar draws (the border's outer half, a level above
    // full beyond the bar); without this it would be as large as the clip.
    const double top = std::min(-n / 2, vertical ? h - h * level - n / 2 : 0.0);
    const double right = std::max(w + n / 2, vertical ? 0.0 : w * level - n / 2);
    const double left = std::floor(-n / 2) - 1;
    const double up = std::floor(top) - 1;
    cairo_rectangle(cr, rect.left + left, rect.top + up, std::ceil(right) + 1 - left,
                    std::ceil(h + n / 2) + 1 - up);
    cairo_clip(cr);
    {
        BlendGroup group(cr);
        cairo_translate(cr, rect.left, rect.top);
        cairo_rectangle(cr, 0, 0, w, h);
        setSourceColor(cr, background, 1.0);
        if (borderWidth != 0) {
            cairo_fill_preserve(cr);
            setSourceColor(cr, border, 1.0);
            cairo_set_line_width(cr, borderWidth);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
        cairo_pattern_t* pattern = vertical ? cairo_pattern_create_linear(0, h, 0, 0)
                                            : cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgb(pattern, 0, 0, 1, 0);
        cairo_pattern_add_color_stop_rgb(pattern, 0.5, 1, 1, 0);
        cairo_pattern_add_color_stop_rgb(pattern, 1, 1, 0, 0);
        if (vertical)
            cairo_rectangle(cr, n / 2, h - h * level - n / 2, w - n, h * level);
        else
            cairo_rectangle(cr, n / 2, n / 2, w * level - n, h - n);
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
        cairo_pattern_destroy(pattern);
    }
    cairo_restore(cr);
}

void drawLine(CDC* dc, POINT from, POINT to, COLORREF color, int width) {
    if (!dc)
        return;
    CPen pen(PS_SOLID, width, color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(from);
    dc->LineTo(to);
    dc->SelectObject(old);
}

bool drawImageFile(CDC* dc, const std::string& path, POINT topLeft, int width) {
    CImage image;
    if (!dc || image.Load(path) != 0 || image.IsNull() || image.GetWidth() <= 0 ||
        image.GetHeight() <= 0)
        return false;
    const double aspect = static_cast<double>(image.GetWidth()) / image.GetHeight();
    image.Draw(*dc, topLeft.x, topLeft.y, width, static_cast<int>(width / aspect));
    return true;
}
