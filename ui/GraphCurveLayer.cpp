#include "ui/GraphCurveLayer.h"

#include "ui/Theme.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

struct Columns {
    double left;
    double right;
};

// Everything but the points' places and the selection: a change of any of it draws the
// whole curve again.
bool sameShape(const GraphCurveDrawing& a, const GraphCurveDrawing& b) {
    return a.points.size() == b.points.size() && a.smoothed.size() == b.smoothed.size() &&
           a.area == b.area && a.active == b.active && a.color == b.color &&
           a.lineWidth == b.lineWidth && a.pointLineWidth == b.pointLineWidth;
}

double pointColumn(const GraphCurveDrawing& curve, int i) {
    const CRect& area = curve.area;
    return i == 0 ? area.left : area.left + area.Width() * curve.points[i].x;
}

// The columns that differ between two curves of the same shape: a smoothed vertex mixes
// three neighbouring points, so a moved point changes the line between its second
// neighbours; one more on each side keeps the joins there.
std::optional<Columns> changedColumns(const GraphCurveDrawing& before,
                                      const GraphCurveDrawing& after) {
    const int count = static_cast<int>(after.points.size());
    int first = count;
    int last = -1;
    for (int i = 0; i < count; ++i)
        if (!(before.points[i] == after.points[i])) {
            first = std::min(first, i);
            last = i;
        }
    for (int selected : {before.selectedIndex, after.selectedIndex})
        if (before.selectedIndex != after.selectedIndex && selected >= 0 && selected < count) {
            first = std::min(first, selected);
            last = std::max(last, selected);
        }
    if (last < 0)
        return std::nullopt;
    const int from = std::max(first - 3, 0);
    const int to = std::min(last + 3, count - 1);
    const double margin = std::max(graphMarkerReach(after), graphJoinReach(after));
    const double left = std::min(pointColumn(before, from), pointColumn(after, from)) - margin;
    const double right = std::max(pointColumn(before, to), pointColumn(after, to)) + margin;
    return Columns{std::floor(left), std::ceil(right) + 1};
}

} // namespace

void CGraphCurveLayer::paint(CDC& dc, CSize size, const GraphCurveDrawing& curve) {
    if (size.cx <= 0 || size.cy <= 0)
        return;
    if (!m_dc.isValid() || m_bitmap.size() != size) {
        m_dc.CreateCompatibleDC(&dc);
        m_bitmap.CreateCompatibleBitmap(&dc, size.cx, size.cy);
        m_dc.SelectObject(&m_bitmap);
        m_valid = false;
    }
    if (!m_dc.isValid())
        return;
    if (!m_valid || m_scale != g_dpiScale || !sameShape(m_drawn, curve)) {
        m_drawn = curve;
        redraw(0, size.cx);
    } else if (const std::optional<Columns> changed = changedColumns(m_drawn, curve)) {
        m_drawn = curve;
        redraw(std::max(changed->left, 0.0), std::min<double>(changed->right, size.cx));
    }
    m_scale = g_dpiScale;
    m_valid = true;
    // Only where the curve can have drawn.
    const int reach = static_cast<int>(std::ceil(graphMarkerReach(curve)));
    CRect drawn = curve.area;
    drawn.InflateRect(reach, reach);
    if (!drawn.IntersectRect(drawn, CRect(CPoint(), size)))
        return;
    cairo_t* cr = dc.getCairo();
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, drawn.left, drawn.top, drawn.Width(), drawn.Height());
    cairo_set_source_surface(cr, m_bitmap.surface(), 0, 0);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CGraphCurveLayer::redraw(double left, double right) {
    if (right <= left)
        return;
    cairo_t* cr = m_dc.getCairo();
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, left, 0, right - left, m_bitmap.size().cy);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    paintGraphCurveBody(cr, m_drawn, left, right);
    cairo_restore(cr);
    cairo_surface_flush(m_bitmap.surface());
}
