#pragma once

// The Pango side of fonts and text layout, shared by the device context files.

#include "platform/window/Dc.h"

#include <pango/pangocairo.h>

#include <string>

struct CFont::Impl {
    PangoFontDescription* description = nullptr;
    LOGFONT logFont;
    // Everything of the font that shapes a text, for the kept layouts: two fonts with the
    // same key lay a text out alike.
    std::string key;
    ~Impl() {
        if (description)
            pango_font_description_free(description);
    }
};

namespace platform::window::detail {

// One context used for measuring outside painting, with the same font options as drawing.
cairo_t* measuringCairo();
void prepareLayout(PangoLayout* layout);
const CFont::Impl& defaultFont();
const CFont::Impl& fontOf(const CFont* font);

} // namespace platform::window::detail
