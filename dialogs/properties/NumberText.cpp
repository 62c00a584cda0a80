/*
 * Formats and parses numbers with the charconv functions, which ignore the locale. A small reader
 * takes width and precision out of the printf format; what it cannot read goes to snprintf
 * instead.
 */
#include "dialogs/properties/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Width and precision of "%<width>.<precision>f" (an "l" before the "f" allowed).
bool readConversion(const std::string& format, int& width, int& precision) {
    std::size_t at = 0;
    const auto digits = [&](int& value) {
        const std::size_t from = at;
        value = 0;
        while (at < format.size() && format[at] >= '0' && format[at] <= '9')
            value = value * 10 + (format[at++] - '0');
        return at > from;
    };
    if (format.empty() || format[at++] != '%')
        return false;
    digits(width);
    precision = 6;
    if (at < format.size() && format[at] == '.') {
        ++at;
        if (!digits(precision))
            return false;
    }
    if (at < format.size() && format[at] == 'l')
        ++at;
    // The "f" must be the last character. The limit of 20 decimals keeps the longest double, with
    // 309 digits, a sign and a point, at 331 characters, inside the 400 of formatNumber.
    return at + 1 == format.size() && format[at] == 'f' && precision <= 20;
}

} // namespace

std::string formatNumber(const std::string& format, double value) {
    int width = 0;
    int precision = 0;
    if (!std::isfinite(value) || !readConversion(format, width, precision)) {
        char text[64];
        std::snprintf(text, sizeof text, format.c_str(), value);
        return text;
    }
    char text[400];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    std::string shown(text, result.ptr);
    // Pads on the left as printf does: a width of 6 turns "4.00" into two spaces and "4.00".
    if (static_cast<int>(shown.size()) < width)
        shown.insert(0, width - shown.size(), ' ');
    return shown;
}

double parseNumber(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    // from_chars skips no blanks and takes no plus sign, so both are stepped over first. It stops
    // at the first character that does not fit: "12 Hz" gives 12.
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() ? value : 0.0;
}
