#include "platform/gtk/FilePatterns.h"

#include <glib.h>

#include <memory>

namespace platform::gtk {

namespace {

using GlibText = std::unique_ptr<gchar, decltype(&g_free)>;

GlibText caseFolded(const std::string& text) {
    return GlibText(g_utf8_casefold(text.c_str(), -1), &g_free);
}

} // namespace

bool matchesFilePattern(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*")
        return true;
    if (!g_utf8_validate(pattern.c_str(), -1, nullptr) ||
        !g_utf8_validate(name.c_str(), -1, nullptr))
        return g_pattern_match_simple(pattern.c_str(), name.c_str());
    return g_pattern_match_simple(caseFolded(pattern).get(), caseFolded(name).get());
}

} // namespace platform::gtk
