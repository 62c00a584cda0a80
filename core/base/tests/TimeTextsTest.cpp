#include "core/base/TimeTexts.h"

#include <gtest/gtest.h>

TEST(TimeTexts, SplitSecondsRoundsToMillisecondsFirst) {
    struct Case {
        double seconds;
        int h, m, s, ms;
    };
    const Case cases[] = {
        {2.3, 0, 0, 2, 300},        {0.0, 0, 0, 0, 0},      {59.9995, 0, 1, 0, 0},
        {3725.25, 1, 2, 5, 250},    {86400.0, 24, 0, 0, 0}, {0.001, 0, 0, 0, 1},
        {1199.999, 0, 19, 59, 999}, {4.35, 0, 0, 4, 350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        int h = -1, m = -1, s = -1, ms = -1;
        splitSeconds(c.seconds, h, m, s, ms);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(ms, c.ms);
    }
}

TEST(TimeTexts, ClockTimeHasMilliseconds) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "00:00:00.000"},     {3.0, "00:00:03.000"},     {2.3, "00:00:02.300"},
        {3725.25, "01:02:05.250"}, {59.9995, "00:01:00.000"}, {360000.0, "100:00:00.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatClockTime(c.seconds), c.text) << c.seconds;
}

TEST(TimeTexts, FormatDurationEstimatesWhatRemains) {
    struct Case {
        double remainingSeconds;
        const char* text;
    };
    const Case cases[] = {
        {3725, "1 hour, 2 minutes"},
        {90, "1 minute, 30 seconds"},
        {45, "45 seconds"},
        {1, "1 second"},
        {0.5, ""},
        {60, "1 minute"},
        {120, "2 minutes"},
        {125, "2 minutes"},
        {7200, "2 hours"},
        {3660, "1 hour, 1 minute"},
        {3601, "1 hour"},
    };
    // Half the job took remainingSeconds, so the other half takes as long again.
    for (const Case& c : cases) {
        const auto elapsedMs = static_cast<std::int64_t>(c.remainingSeconds * 1000.0);
        EXPECT_EQ(formatDuration(0.5, 1000, 1000 + elapsedMs), c.text) << c.remainingSeconds;
    }
    EXPECT_EQ(formatDuration(0.5, 5000, 5000), "");
}

TEST(TimeTexts, FormatStdStringKeepsLongTexts) {
    EXPECT_EQ(formatStdString("%d-%s", 42, "x"), "42-x");
    const std::string longText(5000, 'q');
    const std::string formatted = formatStdString("<%s>", longText.c_str());
    EXPECT_EQ(formatted, "<" + longText + ">");
    const std::string exact(2047, 'z');
    EXPECT_EQ(formatStdString("%s", exact.c_str()), exact);
    EXPECT_EQ(formatStdString("%s!", exact.c_str()), exact + "!");
}
