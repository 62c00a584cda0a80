#include "platform/window/TextLayouts.h"

#include <gtest/gtest.h>

#include <string>

using platform::window::detail::TextLayout;
using platform::window::detail::TextLayoutKey;
using platform::window::detail::TextLayouts;

namespace {

struct Fixture {
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    ~Fixture() { g_object_unref(context); }
    TextLayout layout() const { return {pango_layout_new(context), false}; }
};

TextLayoutKey keyOf(const std::string& text, int width = 0) {
    return {text, "Segoe UI 16px", 0, width};
}

TEST(TextLayouts, DropsTheLeastRecentlyUsedBeyondCapacity) {
    Fixture fixture;
    TextLayouts layouts(2);
    const TextLayout& a = layouts.keep(keyOf("a"), fixture.layout());
    PangoLayout* kept = a.layout;
    layouts.keep(keyOf("b"), fixture.layout());
    ASSERT_NE(layouts.find(keyOf("a")), nullptr);
    EXPECT_EQ(layouts.find(keyOf("a"))->layout, kept);
    // "a" was used last, so "b" goes.
    layouts.keep(keyOf("c"), fixture.layout());
    EXPECT_EQ(layouts.size(), 2u);
    EXPECT_NE(layouts.find(keyOf("a")), nullptr);
    EXPECT_EQ(layouts.find(keyOf("b")), nullptr);
    EXPECT_NE(layouts.find(keyOf("c")), nullptr);
}

TEST(TextLayouts, KeepingAKeyAgainReplacesItsLayout) {
    Fixture fixture;
    TextLayouts layouts(4);
    layouts.keep(keyOf("a"), fixture.layout());
    const TextLayout replacement = fixture.layout();
    layouts.keep(keyOf("a"), {replacement.layout, true});
    EXPECT_EQ(layouts.size(), 1u);
    ASSERT_NE(layouts.find(keyOf("a")), nullptr);
    EXPECT_EQ(layouts.find(keyOf("a"))->layout, replacement.layout);
    EXPECT_TRUE(layouts.find(keyOf("a"))->widthSet);
}

} // namespace
