#pragma once

#include <string>

// The arithmetic of the scrolling script: speeds, the reading position and the highlight.
// Positions count characters; the edit box counts UTF-8 bytes.
namespace recorder_script {

inline constexpr int kSpeedCount = 8;
inline constexpr const char* kSpeedNames[kSpeedCount] = {
    "No Auto Scrolling",  "Slowest Scrolling", "Slower Scrolling", "Slow Scrolling",
    "Moderate Scrolling", "Fast Scrolling",    "Faster Scrolling", "Fastest Scrolling"};
inline constexpr int kFontCount = 5;
inline constexpr const char* kFontNames[kFontCount] = {"Smallest Font Size", "Small Font Size",
                                                       "Medium Font Size", "Large Font Size",
                                                       "Largest Font Size"};
inline constexpr int kFontPoints[kFontCount] = {12, 14, 16, 18, 20};
inline constexpr int kDefaultFont = 2;

double charactersPerSecond(int speedIndex);
// Seconds to scroll through `characters` at the speed; 0 without auto scroll or text.
double scrollDuration(int characters, int speedIndex);

struct Highlight {
    int readPosition = 0;
    int highlightEnd = 0; // the last character highlighted
};
// Where reading stands after `scrolledSeconds` of `duration`, with the next 70 % of a line
// highlighted; both 0 once the end is reached or when there is nothing to scroll.
Highlight highlightAt(int characters, double scrolledSeconds, double duration, int charsPerLine);

int countCharacters(const std::string& utf8);
// The byte offset of a character index (the text's size past its end).
int byteOffsetOfCharacter(const std::string& utf8, int character);
// `count` characters from `character` on.
std::string charactersFrom(const std::string& utf8, int character, int count);

} // namespace recorder_script
