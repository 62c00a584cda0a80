#include "core/base/TimeTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

CTimeParts splitSeconds(double seconds) {
    const auto totalMs = static_cast<std::int64_t>(std::llround(std::max(seconds, 0.0) * 1000.0));
    CTimeParts parts;
    parts.hours = static_cast<int>(totalMs / 3600000);
    parts.minutes = static_cast<int>(totalMs / 60000 % 60);
    parts.seconds = static_cast<int>(totalMs / 1000 % 60);
    parts.milliseconds = static_cast<int>(totalMs % 1000);
    return parts;
}

void splitSeconds(double seconds, int& hours, int& minutes, int& secs, int& milliseconds) {
    const CTimeParts parts = splitSeconds(seconds);
    hours = parts.hours;
    minutes = parts.minutes;
    secs = parts.seconds;
    milliseconds = parts.milliseconds;
}

std::string formatClockTime(double seconds) {
    const CTimeParts parts = splitSeconds(seconds);
    return formatStdString("%2.2d:%2.2d:%2.2d.%3.3d", parts.hours, parts.minutes, parts.seconds,
                           parts.milliseconds);
}

std::string formatDuration(double fraction, std::int64_t startTicks, std::int64_t nowTicks) {
    const std::int64_t elapsed = nowTicks - startTicks;
    if (elapsed == 0 || !(fraction > 0.0))
        return {};
    double r = (1.0 - fraction) * static_cast<double>(elapsed) / fraction / 1000.0;
    const auto h = static_cast<std::int64_t>(r / 3600.0);
    r -= static_cast<double>(h) * 3600.0;
    const auto m = static_cast<std::int64_t>(r / 60.0);
    const auto s = static_cast<std::int64_t>(r - static_cast<double>(m) * 60.0);

    std::string text;
    if (h > 0)
        text += formatStdString("%lld hour%s", static_cast<long long>(h), h >= 2 ? "s" : "");
    if (m > 0)
        text += formatStdString("%s %lld minute%s", h >= 1 ? "," : "", static_cast<long long>(m),
                                m >= 2 ? "s" : "");
    if (s > 0 && h == 0 && m <= 1)
        text += formatStdString("%s %lld second%s", m == 1 ? "," : "", static_cast<long long>(s),
                                s >= 2 ? "s" : "");
    if (h == 0 && !text.empty())
        text.erase(0, 1);
    return text;
}

std::string formatStdString(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    const int needed = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (needed < 0)
        return {};
    if (static_cast<std::size_t>(needed) < sizeof buffer)
        return std::string(buffer, static_cast<std::size_t>(needed));
    std::vector<char> large(static_cast<std::size_t>(needed) + 1);
    va_start(args, format);
    std::vsnprintf(large.data(), large.size(), format, args);
    va_end(args);
    return std::string(large.data(), static_cast<std::size_t>(needed));
}
