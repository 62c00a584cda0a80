#include "core/base/Colors.h"

#include <algorithm>
#include <cstdlib>

CColor CColor::fromColorRef(std::uint32_t colorRef) {
    return CColor(static_cast<std::uint8_t>(colorRef & 0xFF),
                  static_cast<std::uint8_t>((colorRef >> 8) & 0xFF),
                  static_cast<std::uint8_t>((colorRef >> 16) & 0xFF));
}

CColor::CColor(const CColorHsl& hsl) : CColor(hsl.toColor()) {}

int CColor::distance(const CColor& other) const {
    return std::abs(red - other.red) + std::abs(green - other.green) + std::abs(blue - other.blue);
}

void CColor::setBlend(const CColor& a, const CColor& b, double ratio) {
    auto mix = [ratio](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(x * (1.0 - ratio) + y * ratio);
    };
    red = mix(a.red, b.red);
    green = mix(a.green, b.green);
    blue = mix(a.blue, b.blue);
}

CColorHsl CColor::toHsl() const {
    const float r = red, g = green, b = blue;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    CColorHsl hsl;
    hsl.lightness = (max + min) / 510.0f;
    if (max == min)
        return hsl;
    const float delta = max - min;
    const float sum = max + min;
    hsl.saturation = sum / 510.0f <= 0.5f ? delta / sum : delta / (510.0f - sum);
    const float rc = (max - r) / delta;
    const float gc = (max - g) / delta;
    const float bc = (max - b) / delta;
    float sixths;
    if (b == max)
        sixths = 4.0f + gc - rc;
    else if (g == max)
        sixths = 2.0f + rc - bc;
    else
        sixths = 6.0f + bc - gc;
    float degrees = sixths * 60.0f;
    if (degrees > 360.0f)
        degrees -= 360.0f;
    hsl.hue = degrees / 360.0f;
    return hsl;
}

namespace {
float channelAt(float angle, float p, float q) {
    if (angle < 60.0f)
        return p + (q - p) * angle / 60.0f;
    if (angle < 180.0f)
        return q;
    if (angle < 240.0f)
        return p + (q - p) * (240.0f - angle) / 60.0f;
    return p;
}

float wrapDegrees(float angle) {
    if (angle < 0.0f)
        return angle + 360.0f;
    if (angle > 360.0f)
        return angle - 360.0f;
    return angle;
}

std::uint8_t toByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(value * 255.0f, 0.0f, 255.0f));
}
} // namespace

CColor CColorHsl::toColor() const {
    const float l = lightness, s = saturation;
    if (s == 0.0f)
        return CColor(toByte(l));
    const float q = l <= 0.5f ? l * s + l : l + s - l * s;
    const float p = 2.0f * l - q;
    const float h = hue * 360.0f;
    return CColor(toByte(channelAt(wrapDegrees(h + 120.0f), p, q)),
                  toByte(channelAt(wrapDegrees(h), p, q)),
                  toByte(channelAt(wrapDegrees(h - 120.0f), p, q)));
}

void CColorHsl::clamp() {
    hue = std::clamp(hue, 0.0f, 1.0f);
    saturation = std::clamp(saturation, 0.0f, 1.0f);
    lightness = std::clamp(lightness, 0.0f, 1.0f);
}
