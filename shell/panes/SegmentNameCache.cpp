/*
 * Keeps each name as a transparent picture and copies it to the screen on later draws. draw looks
 * the picture up by text, size and colour, has paint make it when it is missing, and places it at
 * the rectangle's corner. The font is not part of the key, so clear must run after a font change
 * or old pictures would still be shown.
 */
#include "shell/panes/SegmentNameCache.h"

#include <cairo.h>

namespace {

// Names come and go with editing; a full cache starts again.
constexpr std::size_t kMostPictures = 4000;

} // namespace

void CSegmentNameCache::SurfaceFree::operator()(cairo_surface_t* surface) const {
    // The map's pointer owns the reference from creation, so clearing the map releases the
    // pictures.
    cairo_surface_destroy(surface);
}

CSegmentNameCache::Picture CSegmentNameCache::paint(const std::string& name, int width, int height,
                                                    CFont& font, const CColor& color) const {
    Picture picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_t* cr = cairo_create(picture.get());
    {
        // The inner scope ends dc before the cairo context it draws through is destroyed.
        CDC dc(cr);
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(color.toColorRef());
        CRect rect(0, 0, width, height);
        dc.DrawText(name, &rect, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    cairo_destroy(cr);
    cairo_surface_flush(picture.get());
    return picture;
}

void CSegmentNameCache::draw(CDC& dc, const std::string& name, const CRect& rect, CFont& font,
                             const CColor& color) {
    cairo_t* cr = dc.getCairo();
    if (!cr || name.empty() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // The position is left out, so a block that only moves reuses its picture; a new width needs a
    // new one, as centring and ellipsis depend on it.
    const Key key{name, rect.Width(), rect.Height(), color.toColorRef()};
    auto found = m_pictures.find(key);
    if (found == m_pictures.end()) {
        if (m_pictures.size() >= kMostPictures)
            m_pictures.clear();
        found =
            m_pictures.emplace(key, paint(name, rect.Width(), rect.Height(), font, color)).first;
    }
    cairo_save(cr);
    // The offset puts the picture's own corner at rect's corner; without it the pattern would
    // start at the origin.
    cairo_set_source_surface(cr, found->second.get(), rect.left, rect.top);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(cr);
    cairo_restore(cr);
}
