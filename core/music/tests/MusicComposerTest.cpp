#include "core/music/Music.h"
#include "core/music/MusicPerformerRun.h"

#include "MusicFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

TEST(MusicComposer, MakesOneHundredTwentySevenPerformersAndFiveDrummers) {
    ComposedPiece piece(42);
    const CMusic& music = *piece.music;
    const CMusicParams& params = music.params;
    ASSERT_EQ(music.performers.size(), 132u);
    EXPECT_EQ(music.activePerformerCount, 132);
    const std::set<int> set(params.instrumentSet.begin(), params.instrumentSet.end());
    int sustainedVaried = 0;
    for (int i = 0; i < 127; ++i) {
        const CMusicPerformer& performer = music.performers[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_FALSE(performer.percussion);
        EXPECT_EQ(performer.channel, i);
        EXPECT_EQ(set.count(performer.instrument), 1u);
        EXPECT_GE(performer.pitchMode, 0);
        EXPECT_LE(performer.pitchMode, 3);
        EXPECT_GE(performer.rhythmMode, 0);
        EXPECT_LE(performer.rhythmMode, 3);
        const bool repeats = performer.pitchMode == 2 || performer.rhythmMode == 2;
        if (!repeats) {
            EXPECT_EQ(performer.repeatPeriod, 2);
        }
        EXPECT_TRUE(std::set<int>({2, 4, 8, 16}).count(performer.repeatPeriod));

        const CMusicInstrument& row =
            piece.catalogue[static_cast<std::size_t>(performer.instrument)];
        EXPECT_GE(performer.lowestPitch, std::max(row.lowestKey, 24));
        EXPECT_LE(performer.highestPitch, std::min(row.highestKey, 71));
        if (performer.lowestPitch <= performer.highestPitch) {
            EXPECT_GE(performer.centrePitch, performer.lowestPitch);
            EXPECT_LE(performer.centrePitch, performer.highestPitch);
        }
        EXPECT_GE(performer.baseLevel, 0.14 - 1e-9);
        EXPECT_LE(performer.baseLevel, 0.56 + 1e-9);
        EXPECT_GE(performer.pan, 0.0);
        EXPECT_LT(performer.pan, 1.0);
        if (performer.rhythmMode == 0) {
            EXPECT_EQ(performer.shortestNote, static_cast<int>(params.shortestNote / 0.125));
            EXPECT_EQ(performer.longestNote, static_cast<int>(params.longestNote / 0.125));
        } else if (!row.decaying) {
            EXPECT_GE(performer.shortestNote, 4);
            ++sustainedVaried;
        }
        EXPECT_EQ(performer.firstPhrase.stepCount, 128);
        EXPECT_FALSE(performer.currentPhrase.notes.empty());
    }
    EXPECT_GT(sustainedVaried, 0);

    const std::set<int> keys[] = {{35, 36}, {37, 38, 40}, {41, 43, 45, 47}};
    const int periods[] = {2, 4, 2, 2, 2};
    for (int k = 0; k < 5; ++k) {
        const CMusicPerformer& drummer = music.performers[static_cast<std::size_t>(127 + k)];
        SCOPED_TRACE(k);
        EXPECT_TRUE(drummer.percussion);
        EXPECT_EQ(drummer.channel, 127 + k);
        EXPECT_EQ(keys[std::min(k, 2)].count(drummer.instrument), 1u);
        EXPECT_EQ(drummer.rhythmMode, PhraseModeRepeat);
        EXPECT_EQ(drummer.repeatPeriod, periods[k]);
        EXPECT_EQ(drummer.lowestPitch, 0);
        EXPECT_EQ(drummer.highestPitch, 0);
    }
    // Kick 1..2 beats; snare and toms from half the segment's shortest up to twice its longest.
    EXPECT_EQ(music.performers[127].shortestNote, 8);
    EXPECT_EQ(music.performers[127].longestNote, 16);
    EXPECT_EQ(music.performers[128].shortestNote, 2);
    EXPECT_EQ(music.performers[128].longestNote, 16);
    EXPECT_EQ(music.performers[129].shortestNote, 4);
}

TEST(MusicComposer, EmptyInstrumentSetLeavesTheFiveDrummers) {
    ComposedPiece piece(8, 0, 0, 0);
    ASSERT_EQ(piece.music->performers.size(), 5u);
    EXPECT_EQ(piece.music->activePerformerCount, 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(piece.music->performers[static_cast<std::size_t>(k)].percussion);
        EXPECT_EQ(piece.music->performers[static_cast<std::size_t>(k)].channel, k);
    }
}

TEST(MusicComposer, BeginPhraseFollowsThePatternPhraseWithinTheInstrument) {
    ComposedPiece piece(77);
    CMusic& music = *piece.music;
    const CMusicPhrase& patternPhrase = music.pattern.currentPhrase;
    music.params.improvisation = 0.4;
    int copied = 0;
    for (const CMusicPerformer& composed : music.performers) {
        if (composed.percussion)
            continue;
        CMusicPerformerRun run;
        run.load(composed, &music.params);
        const CMusicPerformer& performer = run.part;
        const double before = performer.level;
        run.beginPhrase(patternPhrase, false);
        const CMusicInstrument& row =
            piece.catalogue[static_cast<std::size_t>(performer.instrument)];
        for (const CMusicNote& note : performer.notes) {
            EXPECT_GE(note.pitch, row.lowestKey);
            EXPECT_LE(note.pitch, row.highestKey);
        }
        EXPECT_LE(std::abs(performer.level - before), 0.4 / 32 + 1e-9);
        EXPECT_GE(performer.level, performer.baseLevel - 0.05 - 1e-9);
        EXPECT_LE(performer.level, performer.baseLevel + 0.05 + 1e-9);
        EXPECT_EQ(run.noteCursor, -1);
        EXPECT_EQ(composed.level, before); // the composed performer is only read
        // A performer copying pitches and rhythm plays the pattern phrase moved to its
        // centre, folded into its instrument.
        if (performer.pitchMode == 0 && performer.rhythmMode == 0) {
            ASSERT_EQ(performer.notes.size(), patternPhrase.notes.size());
            for (std::size_t n = 0; n < performer.notes.size(); ++n) {
                EXPECT_DOUBLE_EQ(performer.notes[n].length, patternPhrase.notes[n].length);
                if ((performer.centrePitch - 60) % 12 != 0)
                    continue;
                int expected = patternPhrase.notes[n].pitch + performer.centrePitch - 60;
                while (expected > row.highestKey)
                    expected -= 12;
                while (expected < row.lowestKey)
                    expected += 12;
                EXPECT_EQ(performer.notes[n].pitch, expected);
                ++copied;
            }
        }
    }
    EXPECT_GT(copied, 0);
}
