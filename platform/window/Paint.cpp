#include "platform/window/Dc.h"
#include "platform/window/SystemState.h"

namespace platform::window {
namespace detail {
namespace {

// The part of a window's client area that its ancestors leave visible, in top-level
// coordinates.
CRect visibleClientInTop(HWND hwnd) {
    WindowData* data = lookup(hwnd);
    if (!data)
        return {};
    CRect visible(clientOriginInTop(hwnd), data->rect.Size());
    for (WindowData* a = lookup(data->parent); a && !data->topLevel; a = lookup(a->parent)) {
        const CRect ancestor(clientOriginInTop(a->handle), a->rect.Size());
        visible.IntersectRect(visible, ancestor);
        if (a->topLevel)
            break;
    }
    return visible;
}

cairo_rectangle_int_t toCairo(const CRect& r) {
    return {r.left, r.top, r.Width(), r.Height()};
}

void paintWindow(HWND hwnd, cairo_t* cr, const cairo_region_t* region, const CRect& parentClip) {
    WindowData* data = lookup(hwnd);
    if (!data || !(data->style & WS_VISIBLE))
        return;
    const CPoint origin = data->topLevel ? CPoint() : clientOriginInTop(hwnd);
    CRect visible(origin, data->rect.Size());
    if (!visible.IntersectRect(visible, parentClip))
        return;
    const cairo_rectangle_int_t bounds = toCairo(visible);
    cairo_region_t* part = cairo_region_create_rectangle(&bounds);
    cairo_region_intersect(part, region);
    if (cairo_region_is_empty(part)) {
        cairo_region_destroy(part);
        return;
    }
    cairo_save(cr);
    cairo_new_path(cr);
    for (int i = 0, n = cairo_region_num_rectangles(part); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(part, i, &r);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(cr);
    cairo_translate(cr, origin.x, origin.y);
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(part, &extents);
    CRect clip(extents.x, extents.y, extents.x + extents.width, extents.y + extents.height);
    clip.OffsetRect(-origin.x, -origin.y);

    SystemState& s = state();
    s.painting.push_back({hwnd, cr, clip});
    // Every paint erases first, as the first one does: a child lies under its parent's
    // paint, and the GTK host keeps nothing of the last frame, so a background that only the
    // erase draws (a dialog's) would be lost.
    {
        CDC dc(cr);
        send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
    }
    if (IsWindow(hwnd))
        send(hwnd, WM_PAINT, 0, 0);
    s.painting.pop_back();
    cairo_restore(cr);

    if (WindowData* after = lookup(hwnd)) {
        const std::vector<HWND> children = after->children;
        for (HWND child : children)
            paintWindow(child, cr, part, visible);
    }
    cairo_region_destroy(part);
}

} // namespace

void invalidate(HWND hwnd, const CRect* clientRect) {
    WindowData* data = lookup(hwnd);
    if (!data || !isVisibleChain(hwnd))
        return;
    WindowData* top = lookup(topLevelOf(hwnd));
    if (!top)
        return;
    CRect area = visibleClientInTop(hwnd);
    if (clientRect) {
        CRect part = *clientRect;
        part.OffsetRect(clientOriginInTop(hwnd));
        area.IntersectRect(area, part);
    }
    if (area.IsRectEmpty())
        return;
    const cairo_rectangle_int_t r = toCairo(area);
    cairo_region_union_rectangle(top->top->invalid, &r);
    if (state().host)
        state().host->invalidateNative(top->handle, area);
}

} // namespace detail

using namespace detail;

void paintTopLevel(HWND top, cairo_t* cr, const CRect& exposed) {
    WindowData* data = lookup(top);
    if (!data || !data->topLevel)
        return;
    cairo_region_t* region = data->top->invalid;
    data->top->invalid = cairo_region_create();
    if (!exposed.IsRectEmpty()) {
        const cairo_rectangle_int_t r = toCairo(exposed);
        cairo_region_union_rectangle(region, &r);
    }
    const CRect whole(0, 0, data->rect.Width(), data->rect.Height());
    const cairo_rectangle_int_t w = toCairo(whole);
    cairo_region_intersect_rectangle(region, &w);
    paintWindow(top, cr, region, whole);
    cairo_region_destroy(region);
}

bool hasInvalidArea(HWND top) {
    WindowData* data = lookup(top);
    return data && data->top && !cairo_region_is_empty(data->top->invalid);
}

CRect invalidBounds(HWND top) {
    WindowData* data = lookup(top);
    if (!data || !data->top)
        return {};
    cairo_rectangle_int_t r;
    cairo_region_get_extents(data->top->invalid, &r);
    return CRect(r.x, r.y, r.x + r.width, r.y + r.height);
}

std::vector<CRect> invalidRects(HWND top) {
    std::vector<CRect> rects;
    WindowData* data = lookup(top);
    if (!data || !data->top)
        return rects;
    for (int i = 0, n = cairo_region_num_rectangles(data->top->invalid); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(data->top->invalid, i, &r);
        rects.emplace_back(r.x, r.y, r.x + r.width, r.y + r.height);
    }
    return rects;
}

} // namespace platform::window
