#include "platform/window/TextLayouts.h"

#include <functional>

namespace platform::window::detail {

namespace {

// A few screens of labels; a layout with its context takes a few kilobytes.
constexpr std::size_t kKeptLayouts = 1024;

} // namespace

std::size_t TextLayouts::KeyHash::operator()(const TextLayoutKey& key) const {
    std::size_t hash = std::hash<std::string>()(key.text);
    const auto mix = [&hash](std::size_t value) {
        hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    };
    mix(std::hash<std::string>()(key.font));
    mix(key.format);
    mix(static_cast<std::size_t>(key.width));
    return hash;
}

LayoutTarget layoutTargetOf(cairo_t* cr) {
    LayoutTarget target;
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(cr), options);
    target.fontOptions = cairo_font_options_hash(options);
    cairo_font_options_destroy(options);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    target.xx = matrix.xx;
    target.yx = matrix.yx;
    target.xy = matrix.xy;
    target.yy = matrix.yy;
    return target;
}

TextLayouts::~TextLayouts() {
    for (Entry& entry : m_order)
        g_object_unref(entry.layout.layout);
}

TextLayout* TextLayouts::find(const TextLayoutKey& key) {
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return nullptr;
    m_order.splice(m_order.begin(), m_order, found->second);
    return &found->second->layout;
}

TextLayout& TextLayouts::keep(const TextLayoutKey& key, TextLayout layout) {
    if (const auto found = m_index.find(key); found != m_index.end()) {
        g_object_unref(found->second->layout.layout);
        m_order.erase(found->second);
        m_index.erase(found);
    }
    while (!m_order.empty() && m_order.size() >= m_capacity) {
        g_object_unref(m_order.back().layout.layout);
        m_index.erase(m_order.back().key);
        m_order.pop_back();
    }
    m_order.push_front({key, layout});
    m_index.emplace(key, m_order.begin());
    return m_order.front().layout;
}

TextLayouts& threadTextLayouts() {
    thread_local TextLayouts layouts(kKeptLayouts);
    return layouts;
}

} // namespace platform::window::detail
