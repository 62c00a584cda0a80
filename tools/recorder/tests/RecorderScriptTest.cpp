/*
 * Checks the script's arithmetic from tables, with no window or sound: how long a text scrolls,
 * which characters are highlighted at a given time, and where characters start in UTF-8 text.
 */
#include "tools/recorder/RecorderScript.h"

#include <gtest/gtest.h>

namespace script = recorder_script;

TEST(RecorderScript, ScrollDurationOfEachSpeed) {
    struct Case {
        int characters, speed;
        double seconds;
    };
    // Speeds 1, 4 and 7 work out at 4, 10 and 16 characters a second, while 9 gives 8.5 and so
    // does not continue that line. Speed 0 or an empty text gives a duration of 0.
    const Case cases[] = {{600, 4, 60.0}, {50, 4, 5.0},  {40, 1, 10.0}, {160, 7, 10.0},
                          {85, 9, 10.0},  {600, 0, 0.0}, {0, 4, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.characters << " at " << c.speed);
        EXPECT_DOUBLE_EQ(script::scrollDuration(c.characters, c.speed), c.seconds);
    }
}

TEST(RecorderScript, HighlightFollowsTheReadingPosition) {
    struct Case {
        int characters;
        double scrolled, duration;
        int charsPerLine, read, end;
    };
    // At 5 of 10 seconds, 50 of 100 characters are read, and 70 % of 32 adds 22, so the highlight
    // ends at 72. At 9.5 seconds 95 + 22 would be 117, which is held to 99.
    const Case cases[] = {
        {100, 0.0, 10.0, 32, 0, 22},  // 70 % of a line ahead
        {100, 5.0, 10.0, 32, 50, 72}, //
        {100, 9.5, 10.0, 32, 95, 99}, // never past the last character
        {100, 10.0, 10.0, 32, 0, 0},  // read to the end
        {100, 12.0, 10.0, 32, 0, 0},  //
        {0, 1.0, 0.0, 32, 0, 0},      // nothing to scroll: no 0/0
        {100, 3.0, 0.0, 32, 0, 0},    // no auto scroll
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.characters << " chars, " << c.scrolled << " s");
        auto highlight = script::highlightAt(c.characters, c.scrolled, c.duration, c.charsPerLine);
        EXPECT_EQ(highlight.readPosition, c.read);
        EXPECT_EQ(highlight.highlightEnd, c.end);
    }
}

TEST(RecorderScript, CharacterPositionsNeverSplitACharacter) {
    const std::string text = "Grüße – 日本 ok";
    EXPECT_EQ(script::countCharacters(text), 13);
    struct Case {
        int character, byte;
    };
    // The ü takes two bytes, so character 3 starts at byte 4; the dash takes three, so character 7
    // starts at 11. Positions at or past the 13th give the text's length, 21.
    const Case cases[] = {{0, 0},  {2, 2},  {3, 4},   {5, 7},   {6, 8},  {7, 11},
                          {8, 12}, {9, 15}, {10, 18}, {13, 21}, {20, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        EXPECT_EQ(script::byteOffsetOfCharacter(text, c.character), c.byte);
    }
    EXPECT_EQ(script::charactersFrom(text, 2, 4), "üße ");
    EXPECT_EQ(script::charactersFrom(text, 8, 2), "日本");
    EXPECT_EQ(script::charactersFrom(text, 12, 5), "k");
}
