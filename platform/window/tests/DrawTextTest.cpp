/*
 * Checks text drawing by its pixels: text goes into a bitmap in memory, and the tests compare the
 * box that its ink covers, whole pictures or measured sizes. Canvas sets up the host, font, bitmap
 * and device context, and its draw wipes the picture before each drawing, so that two results can
 * be compared directly. Positions of ink are mostly checked with a few pixels of slack, while
 * exact equality is asked of drawings that should come out the same. The last test also compares
 * pictures made on different threads.
 */
#include "platform/testhost/TestHost.h"
#include "platform/window/Dc.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using platform::testhost::TestHost;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 160;

// Black text on white in a memory context, with the box that its ink covers.
struct Canvas {
    TestHost host;
    CFont font;
    CBitmap bitmap;
    CDC dc;
    Canvas() {
        font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 5, 0, "Segoe UI");
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(nullptr, kWidth, kHeight);
        dc.SelectObject(&bitmap);
        dc.SelectObject(&font);
        clear();
    }
    // Resets the background mode and text colour as well as the pixels, but leaves the selected
    // font as it is.
    void clear() {
        dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(255, 255, 255));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
    }
    // Starts from an inside-out box, so a blank picture gives -1 for right and bottom, which the
    // measuring test takes as the sign that nothing was drawn. Right and bottom are exclusive: a
    // single dark pixel at (3, 5) gives (3, 5, 4, 6).
    CRect ink() const {
        CRect box(kWidth, kHeight, -1, -1);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (dc.GetPixel(x, y) != RGB(255, 255, 255)) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
            }
        }
        return box;
    }
    std::vector<COLORREF> pixels() const {
        std::vector<COLORREF> all;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                all.push_back(dc.GetPixel(x, y));
        return all;
    }
    // rect is taken by value, so a change that DrawText makes to it does not reach the caller.
    std::vector<COLORREF> draw(const std::string& text, CRect rect, UINT format) {
        clear();
        dc.DrawText(text, &rect, format);
        return pixels();
    }
    int lineHeight() const {
        TEXTMETRIC metrics;
        dc.GetTextMetrics(&metrics);
        return metrics.tmHeight;
    }
};

TEST(Fonts, TheInterfaceFaceResolvesToOpenSans) {
    Canvas canvas;
    // The default font map belongs to Pango and is not released here, unlike the context, the font
    // and both descriptions.
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* wanted = pango_font_description_from_string("Segoe UI 12");
    PangoFont* font = pango_font_map_load_font(map, context, wanted);
    ASSERT_NE(font, nullptr);
    PangoFontDescription* loaded = pango_font_describe(font);
    // The family string belongs to loaded, so it is compared before loaded is freed.
    EXPECT_STREQ(pango_font_description_get_family(loaded), "Open Sans");
    pango_font_description_free(loaded);
    g_object_unref(font);
    pango_font_description_free(wanted);
    g_object_unref(context);
}

TEST(Fonts, NegativeHeightIsTheCharacterHeightAndBoldIsWider) {
    Canvas canvas;
    CFont bold;
    bold.CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 5, 0, "Segoe UI");
    const CSize normal = canvas.dc.GetTextExtent("Relaxation");
    canvas.dc.SelectObject(&bold);
    const CSize wide = canvas.dc.GetTextExtent("Relaxation");
    EXPECT_GT(wide.cx, normal.cx);
    // Open Sans's line is about 1.36 em.
    EXPECT_NEAR(normal.cy, 22, 1);
}

TEST(DrawText, CalcRectMeasuresWithoutDrawing) {
    struct Case {
        const char* name;
        std::string text;
        int width;
        UINT format;
        int lines;
    };
    // A lines value of 0 means that the count is not fixed: the text has to wrap onto at least
    // three lines and stay within the width. In the first case the text is wider than 50 pixels,
    // yet a single line is measured in full, so the rectangle grows to the text's extent.
    const Case cases[] = {
        {"singleLine", "Brainwave session", 50, DT_SINGLELINE, 1},
        {"wordBreakWraps", "one two three four five six seven", 80, DT_WORDBREAK, 0},
        {"wordBreakFitsOnOneLine", "one two", 300, DT_WORDBREAK, 1},
        {"newlinesBreakWithoutWordBreak", "first\nsecond\nthird", 300, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        CRect rect(10, 20, 10 + c.width, 30);
        const int height = canvas.dc.DrawText(c.text, &rect, c.format | DT_CALCRECT);
        EXPECT_EQ(canvas.ink().right, -1) << "nothing drawn";
        EXPECT_EQ(rect.top, 20);
        EXPECT_EQ(rect.Height(), height);
        const int line = canvas.lineHeight();
        if (c.lines > 0) {
            // One pixel of rounding is allowed for each line.
            EXPECT_NEAR(height, c.lines * line, c.lines);
        } else {
            EXPECT_GE(height, 3 * line - 3);
            EXPECT_LE(rect.Width(), c.width);
        }
        if (c.format & DT_SINGLELINE) {
            EXPECT_EQ(rect.Width(), canvas.dc.GetTextExtent(c.text).cx);
        }
    }
}

TEST(DrawText, AlignmentPlacesTheInk) {
    struct Case {
        const char* name;
        UINT format;
        std::function<void(const CRect& ink, const CRect& rect)> check;
    };
    const CRect rect(20, 10, 380, 150);
    // The slack allows for the gap between the glyphs and the edges of their line box. The last
    // case gives DT_VCENTER without DT_SINGLELINE, where it has no effect, so the text stays at
    // the top.
    const Case cases[] = {
        {"leftTop", DT_SINGLELINE,
         [](const CRect& ink, const CRect& r) {
             EXPECT_NEAR(ink.left, r.left, 2);
             EXPECT_LT(ink.top, r.top + 8);
         }},
        {"centred", DT_SINGLELINE | DT_CENTER | DT_VCENTER,
         [](const CRect& ink, const CRect& r) {
             EXPECT_NEAR(ink.CenterPoint().x, r.CenterPoint().x, 2);
             EXPECT_NEAR(ink.CenterPoint().y, r.CenterPoint().y, 4);
         }},
        {"rightBottom", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM,
         [](const CRect& ink, const CRect& r) {
             EXPECT_NEAR(ink.right, r.right, 2);
             EXPECT_GT(ink.bottom, r.bottom - 8);
             EXPECT_LE(ink.bottom, r.bottom);
         }},
        {"verticalCentringNeedsSingleLine", DT_VCENTER,
         [](const CRect& ink, const CRect& r) { EXPECT_LT(ink.top, r.top + 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        canvas.draw("Theta 6 Hz", rect, c.format);
        c.check(canvas.ink(), rect);
    }
}

TEST(DrawText, ReturnsTheHeightOrTheBottomOfCentredText) {
    Canvas canvas;
    const int line = canvas.lineHeight();
    CRect rect(0, 0, 300, 100);
    EXPECT_NEAR(canvas.dc.DrawText("Alpha", &rect, DT_SINGLELINE), line, 1);
    const int bottom = canvas.dc.DrawText("Alpha", &rect, DT_SINGLELINE | DT_VCENTER);
    // With vertical centring the result is the distance from the rectangle's top to the text's
    // bottom: a line of 22 in a height of 100 gives 39 + 22 = 61.
    EXPECT_NEAR(bottom, (100 - line) / 2 + line, 1);
}

TEST(DrawText, ClipsToTheRectangleUnlessNoClip) {
    Canvas canvas;
    const CRect rect(10, 10, 60, 30);
    canvas.draw("A long title that runs far beyond its box", rect, DT_SINGLELINE);
    EXPECT_LE(canvas.ink().right, rect.right);
    canvas.draw("A long title that runs far beyond its box", rect, DT_SINGLELINE | DT_NOCLIP);
    // The box ends at 60, so ink beyond 110 is a real overflow and not a stray edge pixel.
    EXPECT_GT(canvas.ink().right, rect.right + 50);
}

TEST(DrawText, EllipsesShortenTheTextToFit) {
    Canvas canvas;
    const CRect rect(10, 10, 160, 40);
    const std::string text = "A long title that runs far beyond its box";
    canvas.draw(text, rect, DT_SINGLELINE | DT_END_ELLIPSIS);
    const CRect ink = canvas.ink();
    EXPECT_LE(ink.right, rect.right);
    EXPECT_GT(ink.right, rect.right - 20) << "the ellipsis uses the room";
    // A text that fits is drawn as it is.
    EXPECT_EQ(canvas.draw("Short", rect, DT_SINGLELINE | DT_END_ELLIPSIS),
              canvas.draw("Short", rect, DT_SINGLELINE));
}

TEST(DrawText, PathEllipsisKeepsTheFileName) {
    Canvas canvas;
    const CRect rect(10, 10, 200, 40);
    const std::string path = "/home/listener/Music/Sound Library/Nature/forest rain.ogg";
    const std::string tail = "/forest rain.ogg";
    // The longest head that fits together with "..." and the file name.
    std::string expected;
    // Starts with the whole 41-character head and drops one character at a time from its end, so
    // the first candidate that fits into 190 pixels is also the longest.
    for (std::size_t keep = path.size() - tail.size(); keep > 0; --keep) {
        expected = path.substr(0, keep) + "..." + tail;
        if (canvas.dc.GetTextExtent(expected).cx <= rect.Width())
            break;
    }
    EXPECT_EQ(canvas.draw(path, rect, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOPREFIX),
              canvas.draw(expected, rect, DT_SINGLELINE | DT_NOPREFIX));
}

TEST(DrawText, PrefixesUnlessNoPrefix) {
    Canvas canvas;
    const CRect rect(10, 10, 300, 40);
    // A doubled && stands for one literal &.
    EXPECT_EQ(canvas.draw("Rock && Roll", rect, DT_SINGLELINE),
              canvas.draw("Rock & Roll", rect, DT_SINGLELINE | DT_NOPREFIX));
    // A single & is taken as a prefix and not drawn, so the pictures differ.
    EXPECT_NE(canvas.draw("Rock & Roll", rect, DT_SINGLELINE),
              canvas.draw("Rock & Roll", rect, DT_SINGLELINE | DT_NOPREFIX));
    // The mnemonic is underlined, so "&File" is "File" plus an underline.
    canvas.draw("&File", rect, DT_SINGLELINE);
    const CRect underlined = canvas.ink();
    canvas.draw("File", rect, DT_SINGLELINE | DT_NOPREFIX);
    const CRect plain = canvas.ink();
    EXPECT_NEAR(underlined.left, plain.left, 1);
    // No letter of "File" reaches below the baseline, so the underline is the lowest ink.
    EXPECT_GT(underlined.bottom, plain.bottom);
}

TEST(DrawText, OpaqueModeFillsBehindTheText) {
    Canvas canvas;
    CRect rect(10, 10, 300, 40);
    // Drawn through dc and not through draw, which would first set the mode back to TRANSPARENT.
    canvas.dc.SetBkMode(OPAQUE);
    canvas.dc.SetBkColor(RGB(255, 150, 0));
    canvas.dc.DrawText("Delta", &rect, DT_SINGLELINE);
    // Both points lie inside the rectangle near its top, the first within the text's own box and
    // the second past its end: the fill covers the extent of the text, not the whole rectangle.
    EXPECT_EQ(canvas.dc.GetPixel(11, 11), RGB(255, 150, 0));
    EXPECT_EQ(canvas.dc.GetPixel(290, 11), RGB(255, 255, 255));
}

struct KeptCase {
    std::string text;
    int width;
    UINT format;
    bool bold;
};

// Each case on white in a picture of its own, all pixels one after the other.
std::vector<std::uint32_t> drawCases(const std::vector<KeptCase>& cases, CFont& regular,
                                     CFont& bold) {
    // Each case adds the same number of entries, two for the measured size and 400 * 160 = 64000
    // pixels, so 64002 in all. The caller relies on this to find a case by its index.
    std::vector<std::uint32_t> pixels;
    for (const KeptCase& c : cases) {
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(nullptr, kWidth, kHeight);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(255, 255, 255));
        dc.SelectObject(c.bold ? &bold : &regular);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(20, 40, 60));
        CRect rect(10, 10, 10 + c.width, 150);
        dc.DrawText(c.text, &rect, c.format);
        // What a caller measures shares the kept layouts too.
        const CSize size = dc.GetTextExtent(c.text);
        pixels.push_back(static_cast<std::uint32_t>(size.cx));
        pixels.push_back(static_cast<std::uint32_t>(size.cy));
        cairo_surface_t* surface = bitmap.surface();
        // Cairo may still hold pending drawing, so the surface is flushed before its memory is
        // read.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < kHeight; ++y) {
            // The stride counts bytes and may be larger than the pixels need, so each row is
            // located by it and just kWidth pixels are copied.
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            pixels.insert(pixels.end(), row, row + kWidth);
        }
    }
    return pixels;
}

// Texts drawn again come from the layouts their first drawing kept: the same text at
// another width, with other flags or in another font must not find them, and what they
// draw must be what a thread of its own, which keeps nothing yet, draws from new layouts.
TEST(DrawText, KeptLayoutsDrawWhatNewOnesDraw) {
    Canvas canvas;
    CFont bold;
    bold.CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 5, 0, "Segoe UI");
    const std::string title = "A long title that runs far beyond its box";
    const std::string words = "one two three four five six seven";
    // Cases with the same text stand side by side and differ in width, flags or font, so the
    // comparison of neighbours at the end of the test sets the likeliest mix-ups against each
    // other.
    const std::vector<KeptCase> cases = {
        {title, 150, DT_SINGLELINE | DT_END_ELLIPSIS, false},
        {title, 250, DT_SINGLELINE | DT_END_ELLIPSIS, false},
        {title, 250, DT_SINGLELINE | DT_END_ELLIPSIS, true},
        {title, 250, DT_SINGLELINE, false},
        {words, 90, DT_WORDBREAK, false},
        {words, 140, DT_WORDBREAK, false},
        {words, 140, DT_WORDBREAK | DT_CENTER, false},
        {"Theta 6 Hz", 300, DT_SINGLELINE | DT_RIGHT | DT_VCENTER, false},
        {"&File", 300, DT_SINGLELINE, false},
        {"&File", 300, DT_SINGLELINE | DT_NOPREFIX, false},
        {"/home/listener/Music/Nature/forest rain.ogg", 200,
         DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOPREFIX, false},
    };
    const std::vector<std::uint32_t> first = drawCases(cases, canvas.font, bold);
    // The second run goes backwards, so a layout is asked for again after a different set of
    // others than the first time.
    std::vector<KeptCase> reversed(cases.rbegin(), cases.rend());
    const std::vector<std::uint32_t> again = drawCases(reversed, canvas.font, bold);
    std::vector<std::uint32_t> fresh;
    // Joined at once, so fresh is complete before it is read and the two threads never draw at the
    // same time.
    std::thread([&] { fresh = drawCases(cases, canvas.font, bold); }).join();
    ASSERT_EQ(first.size(), fresh.size());
    EXPECT_TRUE(first == fresh) << "kept layouts draw what new ones draw";
    const std::size_t each = first.size() / cases.size();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // The second run was reversed, so with 11 cases the picture of case 0 is in block 10 of
        // again, and that of case 10 in block 0.
        const std::size_t j = cases.size() - 1 - i;
        EXPECT_TRUE(std::equal(first.begin() + i * each, first.begin() + (i + 1) * each,
                               again.begin() + j * each))
            << "drawn again after the others";
    }
    // The cases differ from each other, so a layout found under another case's key shows.
    for (std::size_t i = 0; i + 1 < cases.size(); ++i)
        EXPECT_FALSE(std::equal(first.begin() + i * each, first.begin() + (i + 1) * each,
                                first.begin() + (i + 1) * each))
            << i;
}

} // namespace
