/*
 * Works out how far a script has scrolled and translates character positions into places in its
 * UTF-8 text. A speed gives a duration, the elapsed share of that duration gives the read
 * position, and the byte helpers turn such positions into offsets and substrings. No function
 * keeps state between calls.
 */
#include "tools/recorder/RecorderScript.h"

#include <algorithm>
#include <cmath>

namespace recorder_script {

namespace {

// UTF-8 continuation bytes have the bits 10xxxxxx, so a byte that fails this test starts a
// character.
bool continues(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

double charactersPerSecond(int speedIndex) {
    static constexpr double kSpeeds[] = {4, 6, 8, 10, 12, 14, 16};
    // Index 4 gives 10 characters a second; 0 and anything outside 1 to 7 give 8.5.
    return speedIndex >= 1 && speedIndex <= 7 ? kSpeeds[speedIndex - 1] : 8.5;
}

double scrollDuration(int characters, int speedIndex) {
    return speedIndex == 0 ? 0.0 : characters / charactersPerSecond(speedIndex);
}

Highlight highlightAt(int characters, double scrolledSeconds, double duration, int charsPerLine) {
    if (duration <= 0 || characters <= 0)
        return {};
    const double progress = std::clamp(scrolledSeconds / duration, 0.0, 1.0);
    const int read = static_cast<int>(std::floor(characters * progress));
    if (read >= characters)
        return {};
    // With 45 characters a line the span is 31 (0.7 * 45 = 31.5), cut at the last character near
    // the end.
    const int span = static_cast<int>(std::floor(0.7 * charsPerLine));
    return {read, std::min(read + span, characters - 1)};
}

int countCharacters(const std::string& utf8) {
    return static_cast<int>(
        std::count_if(utf8.begin(), utf8.end(), [](char byte) { return !continues(byte); }));
}

int byteOffsetOfCharacter(const std::string& utf8, int character) {
    int seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (continues(utf8[i]))
            continue;
        // In "Grüße" character 3 is found at byte 4, because the ü before it takes two bytes.
        if (seen++ == character)
            return static_cast<int>(i);
    }
    return static_cast<int>(utf8.size());
}

std::string charactersFrom(const std::string& utf8, int character, int count) {
    const int from = byteOffsetOfCharacter(utf8, character);
    // A count that runs past the end is cut, since the offset stops at the text's size.
    const int to = byteOffsetOfCharacter(utf8, character + count);
    return utf8.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

} // namespace recorder_script
