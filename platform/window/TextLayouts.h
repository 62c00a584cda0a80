#pragma once

// Laid-out texts kept between paints. Windows draw the same labels on every repaint, and
// shaping is the dearest part of drawing a text; a kept layout draws the same pixels, since
// Pango lays it out again itself when the target's font options differ.

#include "platform/window/WinTypes.h"

#include <pango/pangocairo.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace platform::window::detail {

struct TextLayoutKey {
    std::string text;
    std::string font; // CFont::Impl::key
    unsigned format = 0;
    int width = 0; // 0 where the layout does not depend on it
    bool operator==(const TextLayoutKey&) const = default;
};

// What of a cairo context a layout depends on: the target's font options and the linear
// part of the matrix (Pango ignores the translation). Bringing a layout up to a context
// marks it changed even when nothing did, and it would be shaped again at its next use.
struct LayoutTarget {
    unsigned long fontOptions = 0;
    double xx = 1, yx = 0, xy = 0, yy = 1;
    bool operator==(const LayoutTarget&) const = default;
};
LayoutTarget layoutTargetOf(cairo_t* cr);

// A layout as DrawText prepared it, and whether DrawText gave it a width (word breaks,
// ellipses), which changes how it is placed.
struct TextLayout {
    TextLayout(PangoLayout* laidOut, bool givenWidth) : layout(laidOut), widthSet(givenWidth) {}

    PangoLayout* layout = nullptr;
    bool widthSet = false;
    LayoutTarget target;
    // The logical extents as measured at the layout's serial: measuring walks every glyph.
    guint serial = 0;
    CRect extents;
};

// The most recently used layouts of one thread; each holds a reference to its layout.
class TextLayouts {
public:
    explicit TextLayouts(std::size_t capacity) : m_capacity(capacity) {}
    ~TextLayouts();
    TextLayouts(const TextLayouts&) = delete;
    TextLayouts& operator=(const TextLayouts&) = delete;

    // nullptr when the text is not kept; a kept one becomes the most recent.
    TextLayout* find(const TextLayoutKey& key);
    // Takes over the layout's reference, dropping the least recently used beyond capacity.
    TextLayout& keep(const TextLayoutKey& key, TextLayout layout);
    std::size_t size() const { return m_order.size(); }

private:
    struct KeyHash {
        std::size_t operator()(const TextLayoutKey& key) const;
    };
    struct Entry {
        TextLayoutKey key;
        TextLayout layout;
    };

    std::size_t m_capacity;
    std::list<Entry> m_order; // most recent first
    std::unordered_map<TextLayoutKey, std::list<Entry>::iterator, KeyHash> m_index;
};

// The calling thread's layouts.
TextLayouts& threadTextLayouts();

} // namespace platform::window::detail
