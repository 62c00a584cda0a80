/*
 * Checks the conversion between numbers and the text in the rows, in both directions and under a
 * German locale.
 */
#include "dialogs/properties/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

TEST(NumberText, FormatsAndReadsAsTheRowsShowThem) {
    // Exact halves go to the even digit: 240.5 shows as 240, 2.25 as 2.2.
    const struct {
        const char* format;
        double value;
        const char* shown;
    } formats[] = {
        {"%.0f", 90.17, "90"}, {"%.0f", 240.5, "240"}, {"%.2f", 4, "4.00"},
        {"%.2f", 0.1, "0.10"}, {"%2.2lf", 3, "3.00"},  {"%6.1f", 2.25, "   2.2"},
    };
    for (const auto& f : formats)
        EXPECT_EQ(formatNumber(f.format, f.value), f.shown) << f.format << " " << f.value;

    // Reading stops at the first character that does not fit; text without a number gives 0.
    const struct {
        const char* text;
        double value;
    } texts[] = {{"7.5", 7.5},    {"", 0},    {"abc", 0}, {" 12", 12},
                 {"3.25x", 3.25}, {"-4", -4}, {".5", 0.5}};
    for (const auto& t : texts)
        EXPECT_EQ(parseNumber(t.text), t.value) << t.text;
}

TEST(NumberText, AGermanLocaleChangesNeitherPointNorReading) {
    // Copied, because a later setlocale call may overwrite the returned string.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
    const std::string shown = formatNumber("%.2f", 4);
    const double read = parseNumber("7.5");
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(shown, "4.00");
    EXPECT_EQ(read, 7.5);
}
