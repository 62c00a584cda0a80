#pragma once

// An image surface with a device context over it, and un-premultiplied pixel reads.

#include "core/base/Colors.h"
#include "platform/window/Dc.h"

#include <cairo.h>

#include <cstdint>
#include <memory>

namespace uitest {

struct Pixel {
    int red = 0, green = 0, blue = 0, alpha = 0;
};

inline Pixel pixelAt(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    Pixel out;
    out.alpha = static_cast<int>(p >> 24);
    auto unpremultiply = [&](int c) {
        return out.alpha ? (c * 255 + out.alpha / 2) / out.alpha : 0;
    };
    out.red = unpremultiply((p >> 16) & 0xFF);
    out.green = unpremultiply((p >> 8) & 0xFF);
    out.blue = unpremultiply(p & 0xFF);
    return out;
}

inline bool near(const Pixel& p, const CColor& c, int tolerance = 2) {
    auto close = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    return p.alpha == 255 && close(p.red, c.red) && close(p.green, c.green) &&
           close(p.blue, c.blue);
}

class Canvas {
public:
    Canvas(int width, int height)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          m_cr(cairo_create(m_surface)), m_dc(std::make_unique<CDC>(m_cr)) {}
    ~Canvas() {
        m_dc.reset();
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    CDC* dc() { return m_dc.get(); }
    cairo_t* cr() { return m_cr; }
    cairo_surface_t* surface() { return m_surface; }
    Pixel at(int x, int y) { return pixelAt(m_surface, x, y); }
    void fill(const CColor& c) {
        cairo_set_source_rgb(m_cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
        cairo_paint(m_cr);
    }
    // How many pixels are not fully transparent.
    int inkCount() {
        int count = 0;
        for (int y = 0; y < cairo_image_surface_get_height(m_surface); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(m_surface); ++x)
                count += at(x, y).alpha != 0;
        return count;
    }

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
    std::unique_ptr<CDC> m_dc;
};

} // namespace uitest
