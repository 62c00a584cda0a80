#include "shell/panes/PaintArea.h"

#include <cairo.h>

#include <cmath>

CPaintArea::CPaintArea(CDC& dc) {
    cairo_t* cr = dc.getCairo();
    cairo_rectangle_list_t* list = cr ? cairo_copy_clip_rectangle_list(cr) : nullptr;
    if (list && list->status == CAIRO_STATUS_SUCCESS) {
        for (int i = 0; i < list->num_rectangles; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            m_rects.emplace_back(static_cast<int>(std::floor(r.x)),
                                 static_cast<int>(std::floor(r.y)),
                                 static_cast<int>(std::ceil(r.x + r.width)),
                                 static_cast<int>(std::ceil(r.y + r.height)));
        }
    } else {
        // A clip that is no list of rectangles: its bounds.
        CRect box;
        dc.GetClipBox(&box);
        m_rects.push_back(box);
    }
    if (list)
        cairo_rectangle_list_destroy(list);
}

bool CPaintArea::meets(const CRect& rect) const {
    for (const CRect& r : m_rects) {
        if (rect.left < r.right && r.left < rect.right && rect.top < r.bottom &&
            r.top < rect.bottom)
            return true;
    }
    return false;
}

bool CPaintArea::meetsRows(int top, int bottom) const {
    for (const CRect& r : m_rects) {
        if (top <= r.bottom && r.top <= bottom)
            return true;
    }
    return false;
}

// The region's rectangles do not overlap, so their areas inside rect add up.
bool CPaintArea::covers(const CRect& rect) const {
    long covered = 0;
    for (const CRect& r : m_rects) {
        CRect part;
        if (part.IntersectRect(r, rect))
            covered += static_cast<long>(part.Width()) * part.Height();
    }
    return covered == static_cast<long>(rect.Width()) * rect.Height();
}
