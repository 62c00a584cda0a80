/*
 * Checks matchesFilePattern against a table of patterns and names, one expectation to a row.
 */
#include "platform/gtk/FilePatterns.h"

#include <gtest/gtest.h>

namespace {

TEST(FilePatterns, MatchInAnyLetterCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // "*.*" takes a name without a dot too. A ? stands for exactly one character, so "take12.wav"
    // fails, and the byte \xff, invalid in UTF-8, spoils a fitting ending.
    const Case cases[] = {
        {"*.wav", "track.wav", true},     {"*.wav", "TRACK.WAV", true},
        {"*.WAV", "Track.wav", true},     {"*.mp3", "song.Mp3", true},
        {"*.wav", "track.wave", false},   {"*.wav", "wav", false},
        {"*.ogg", "song.mp3", false},     {"*.aif", "Ünïcode.AIF", true},
        {"take?.wav", "TAKE1.WAV", true}, {"take?.wav", "take12.wav", false},
        {"*.*", "README", true},          {"*.*", "a.b", true},
        {"*.wav", "bad\xff.WAV", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::gtk::matchesFilePattern(c.pattern, c.name), c.matches)
            << c.pattern << " " << c.name;
}

} // namespace
