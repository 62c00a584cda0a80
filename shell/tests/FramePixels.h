#pragma once

#include "Studio.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The main window's pixels, as painted now.
struct Pixels {
    int width = 0;
    std::vector<std::uint32_t> values;
};

inline Pixels framePixels(Studio& studio) {
    Pixels pixels;
    pixels.width = cairo_image_surface_get_width(studio.host.render(studio.frame->m_hWnd));
    pixels.values = studio.host.pixels(studio.frame->m_hWnd);
    return pixels;
}

// Every window painted afresh with its background, as when the main window was shown.
inline void invalidateAll(CWnd& wnd) {
    wnd.Invalidate(TRUE);
    for (CWnd* child = wnd.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        invalidateAll(*child);
}

// The pixels of a rectangle of the main window that are exactly one colour.
inline int countColour(const Pixels& pixels, const CRect& rect, COLORREF colour) {
    const std::uint32_t wanted =
        (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            n += (pixels.values[static_cast<std::size_t>(y * pixels.width + x)] & 0xffffff) ==
                 wanted;
    return n;
}

inline int differingPixels(const Pixels& a, const Pixels& b) {
    if (a.values.size() != b.values.size())
        return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.values.size(); ++i)
        n += a.values[i] != b.values[i];
    return n;
}
