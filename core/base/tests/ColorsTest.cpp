#include "core/base/Colors.h"

#include <gtest/gtest.h>

TEST(Colors, ColorRefLayout) {
    EXPECT_EQ(CColor(255, 128, 0).toColorRef(), 0x000080FFu);
    EXPECT_EQ(CColor::fromColorRef(0x00123456), CColor(0x56, 0x34, 0x12));
    EXPECT_EQ(CColor(), CColor(0, 0, 0));
    EXPECT_EQ(CColor(9).toColorRef(), 0x00090909u);
    EXPECT_EQ(CColor(10, 20, 30).distance(CColor(13, 10, 30)), 13);
    EXPECT_NE(CColor(1, 2, 3), CColor(1, 2, 4));
}

TEST(Colors, BlendTakesTheWholePart) {
    CColor blended;
    blended.setBlend(CColor(0), CColor(255), 0.5);
    EXPECT_EQ(blended, CColor(127));
    blended.setBlend(CColor(10, 20, 30), CColor(200, 100, 0), 0.0);
    EXPECT_EQ(blended, CColor(10, 20, 30));
    blended.setBlend(CColor(10, 20, 30), CColor(200, 100, 0), 1.0);
    EXPECT_EQ(blended, CColor(200, 100, 0));
}

TEST(Colors, HslOfKnownColours) {
    struct Case {
        CColor color;
        float hue, saturation, lightness;
    };
    const Case cases[] = {
        {CColor(0, 0, 255), 240.0f / 360, 1.0f, 0.5f},
        // Red takes 6 + 0 - 0 sixths; only angles above 360 wrap, so its hue is 1.
        {CColor(255, 0, 0), 1.0f, 1.0f, 0.5f},
        {CColor(255, 0, 1), (6.0f - 1.0f / 255) / 6, 1.0f, 0.5f},
        {CColor(0, 255, 0), 120.0f / 360, 1.0f, 0.5f},
        {CColor(128), 0.0f, 0.0f, 256.0f / 510},
        // Blue and red both at the maximum: the blue rule gives 4 + 1 - 0 sixths.
        {CColor(255, 0, 255), 300.0f / 360, 1.0f, 0.5f},
        {CColor(255, 255, 255), 0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color.toColorRef());
        const CColorHsl hsl = c.color.toHsl();
        EXPECT_NEAR(hsl.hue, c.hue, 1e-6);
        EXPECT_NEAR(hsl.saturation, c.saturation, 1e-6);
        EXPECT_NEAR(hsl.lightness, c.lightness, 1e-6);
    }
}

TEST(Colors, RoundTripsThroughHsl) {
    const CColor exact[] = {CColor(0, 0, 255), CColor(255, 0, 0), CColor(0, 255, 0),
                            CColor(0),         CColor(255),       CColor(200)};
    for (const CColor& color : exact)
        EXPECT_EQ(CColor(color.toHsl()), color) << color.toColorRef();
    // Whole-part truncation may lose one step per channel on arbitrary colours.
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 23)
            for (int b = 0; b < 256; b += 29) {
                const CColor color(r, g, b);
                EXPECT_LE(CColor(CColorHsl(color)).distance(color), 3) << color.toColorRef();
            }
}

TEST(Colors, TrackHuesGiveDistinctMidColours) {
    const float hues[] = {0.17f, 0.22f, 0.30f, 0.50f, 0.60f, 0.72f, 0.82f};
    for (float hue : hues) {
        SCOPED_TRACE(hue);
        const CColor color(CColorHsl(hue, 0.5f, 0.5f));
        const CColorHsl back = color.toHsl();
        EXPECT_NEAR(back.hue, hue, 0.005);
        EXPECT_NEAR(back.saturation, 0.5f, 0.01);
        EXPECT_NEAR(back.lightness, 0.5f, 0.01);
    }
    // Hue 0.5 at half saturation and lightness is a mid cyan.
    EXPECT_EQ(CColor(CColorHsl(0.5f, 0.5f, 0.5f)), CColor(63, 191, 191));
}

TEST(Colors, ClampLimitsEachValue) {
    CColorHsl hsl(1.5f, -0.2f, 0.4f);
    hsl.clamp();
    EXPECT_EQ(hsl.hue, 1.0f);
    EXPECT_EQ(hsl.saturation, 0.0f);
    EXPECT_EQ(hsl.lightness, 0.4f);
}
