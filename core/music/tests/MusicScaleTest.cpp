#include "core/music/MusicScale.h"
#include "core/music/MusicChord.h"

#include <gtest/gtest.h>

TEST(MusicScale, SnapsUpToTheNextStepOfCMajor) {
    CMusicScale scale;
    scale.reset(0, 0);
    EXPECT_EQ(scale.steps, (std::vector<std::int16_t>{0, 2, 4, 5, 7, 9, 11}));
    const std::pair<int, int> pitches[] = {{60, 60}, {61, 62}, {63, 64},  {64, 64}, {65, 65},
                                           {66, 67}, {68, 69}, {70, 71},  {71, 71}, {72, 72},
                                           {0, 0},   {13, 14}, {127, 127}};
    for (const auto& [pitch, snapped] : pitches)
        EXPECT_EQ(scale.snapPitch(pitch), snapped) << pitch;
}

TEST(MusicChord, IsATriadOfTheScale) {
    CMusicScale scale;
    struct Case {
        int root;
        std::vector<std::int16_t> tones;
        std::vector<int> members, strangers;
    };
    const Case cases[] = {
        {0, {0, 2, 4}, {60, 64, 67, 48}, {62, 65, 69, 71}},
        {4, {4, 6, 1}, {67, 71, 62, 55}, {60, 64, 65}},
        {5, {5, 0, 2}, {69, 60, 64}, {62, 67}},
        {6, {6, 1, 3}, {71, 62, 65}, {60, 67}},
    };
    for (const Case& c : cases) {
        const CMusicChord chord(c.root, 2.0);
        EXPECT_EQ(chord.root, c.root);
        EXPECT_DOUBLE_EQ(chord.length, 2.0);
        EXPECT_EQ(std::vector<std::int16_t>(chord.tones.begin(), chord.tones.end()), c.tones)
            << c.root;
        for (const int pitch : c.members)
            EXPECT_TRUE(chord.hasTone(pitch, scale)) << c.root << " " << pitch;
        for (const int pitch : c.strangers)
            EXPECT_FALSE(chord.hasTone(pitch, scale)) << c.root << " " << pitch;
    }
}
