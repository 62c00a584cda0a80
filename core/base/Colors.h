#pragma once

#include <cstdint>

struct CColorHsl;

// Kept as blue, green, red so that the value converts to 0x00BBGGRR by shifting alone.
struct CColor {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;

    CColor() = default;
    CColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) : blue(b), green(g), red(r) {}
    explicit CColor(std::uint8_t grey) : blue(grey), green(grey), red(grey) {}
    static CColor fromColorRef(std::uint32_t colorRef);
    explicit CColor(const CColorHsl& hsl);

    std::uint32_t toColorRef() const {
        return (std::uint32_t{blue} << 16) | (std::uint32_t{green} << 8) | red;
    }
    bool operator==(const CColor&) const = default;
    int distance(const CColor& other) const;
    void setBlend(const CColor& a, const CColor& b, double ratio);
    CColorHsl toHsl() const;
};

// Hue (degrees / 360), saturation and lightness, each in [0, 1].
struct CColorHsl {
    float hue = 0.0f;
    float saturation = 0.0f;
    float lightness = 0.0f;

    CColorHsl() = default;
    CColorHsl(float h, float s, float l) : hue(h), saturation(s), lightness(l) {}
    explicit CColorHsl(const CColor& color) : CColorHsl(color.toHsl()) {}

    CColor toColor() const;
    void clamp();
};

// The two colours of a vertical gradient: first at the top, second at the bottom.
struct CColorPair {
    CColor first;
    CColor second;

    CColorPair() = default;
    CColorPair(const CColor& top, const CColor& bottom) : first(top), second(bottom) {}
    explicit CColorPair(const CColor& both) : first(both), second(both) {}
};
