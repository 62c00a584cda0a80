#pragma once

#include <cstdint>
#include <string>

struct CTimeParts {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
};

// Rounds to whole milliseconds first, so 2.3 s reads 2 s 300 ms.
void splitSeconds(double seconds, int& hours, int& minutes, int& secs, int& milliseconds);
CTimeParts splitSeconds(double seconds);
// "hh:mm:ss.mmm" of splitSeconds.
std::string formatClockTime(double seconds);

// Remaining time of a job that has done fraction (> 0) of its work between two millisecond
// tick counts, such as "1 hour, 2 minutes"; empty when nothing can be estimated yet.
std::string formatDuration(double fraction, std::int64_t startTicks, std::int64_t nowTicks);

std::string formatStdString(const char* format, ...) __attribute__((format(printf, 1, 2)));
