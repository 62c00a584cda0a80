#pragma once

#include "core/base/Colors.h"
#include "platform/window/Dc.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

// The segment names of the tracks pane, each laid out once: a drag step repaints a row's
// names from pictures instead of shaping every text again.
class CSegmentNameCache {
public:
    // Draws name into rect (centred at the top, ellipsis at the end) in font and colour.
    void draw(CDC& dc, const std::string& name, const CRect& rect, CFont& font,
              const CColor& color);
    // After the font changed.
    void clear() { m_pictures.clear(); }

private:
    struct SurfaceFree {
        void operator()(cairo_surface_t* surface) const;
    };
    using Picture = std::unique_ptr<cairo_surface_t, SurfaceFree>;
    using Key = std::tuple<std::string, int, int, std::uint32_t>;

    Picture paint(const std::string& name, int width, int height, CFont& font,
                  const CColor& color) const;

    std::map<Key, Picture> m_pictures;
};
