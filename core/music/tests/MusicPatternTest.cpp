#include "core/music/MusicPattern.h"
#include "core/music/MusicParams.h"
#include "core/music/MusicPatternRun.h"

#include "core/base/Random.h"

#include <gtest/gtest.h>

namespace {
CMusicParams paramsFor(int patternMode, int phraseCount, int repetitions) {
    CMusicParams params;
    params.patternMode = patternMode;
    params.phraseCount = phraseCount;
    params.repetitions = repetitions;
    params.improvisation = 0.3;
    return params;
}
} // namespace

TEST(MusicPattern, BuildFillsThePhrasesEachModeUses) {
    struct Case {
        int mode;
        int builtPhrases;
        int pitchMode;
    };
    const Case cases[] = {{0, 4, PhraseModeCreate},
                          {1, 4, PhraseModeVary},
                          {2, 1, PhraseModeCreate},
                          {3, 1, PhraseModeCreate}};
    for (const Case& c : cases) {
        CMusicParams params = paramsFor(c.mode, 4, 1);
        seedRandomWith(3);
        CMusicPattern pattern;
        pattern.build(&params);
        pattern.reset(&params);
        ASSERT_EQ(pattern.phrases.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const CMusicPhrase& phrase = pattern.phrases[static_cast<std::size_t>(i)];
            EXPECT_EQ(phrase.stepCount, i < c.builtPhrases ? 128 : 0) << c.mode << " " << i;
            if (i < c.builtPhrases) {
                EXPECT_EQ(phrase.pitchMode, c.pitchMode);
            }
        }
        if (c.builtPhrases > 1) {
            EXPECT_NE(pattern.phrases[0].pitchPerStep, pattern.phrases[1].pitchPerStep);
        }
        EXPECT_EQ(pattern.currentPhrase.pitchPerStep, pattern.phrases[0].pitchPerStep);
        EXPECT_DOUBLE_EQ(params.variationProbability, 0.5);
        CMusicPatternRun run;
        run.load(pattern, &params);
        EXPECT_EQ(run.currentIndex, 0);
        EXPECT_EQ(run.repetitionCounter, 0);
        EXPECT_EQ(run.currentPhrase.pitchPerStep, pattern.phrases[0].pitchPerStep);
    }
}

TEST(MusicPattern, AdvanceChangesPhraseAfterEachRunOfRepetitions) {
    for (const int mode : {0, 1}) {
        CMusicParams params = paramsFor(mode, 4, 3);
        seedRandomWith(17);
        CMusicPattern composed;
        composed.build(&params);
        composed.reset(&params);
        CMusicPatternRun pattern;
        pattern.load(composed, &params);
        int previous = pattern.currentIndex;
        for (int run = 1; run <= 30; ++run) {
            pattern.advance();
            if (run % 3 == 0) {
                EXPECT_NE(pattern.currentIndex, previous) << mode << " run " << run;
                EXPECT_EQ(pattern.repetitionCounter, 0);
            } else {
                EXPECT_EQ(pattern.currentIndex, previous) << mode << " run " << run;
                EXPECT_EQ(pattern.repetitionCounter, run % 3);
            }
            previous = pattern.currentIndex;
            // The phrase played is a fresh variation of the stored one.
            EXPECT_EQ(pattern.currentPhrase.stepCount, 128);
            EXPECT_EQ(pattern.currentPhrase.pitchMode, PhraseModeVary);
            EXPECT_DOUBLE_EQ(params.variationProbability, params.improvisation);
        }
    }
}

TEST(MusicPattern, OnePhraseIsOnlyVariedNeverLeft) {
    for (const int mode : {0, 1}) {
        CMusicParams params = paramsFor(mode, 1, 1);
        params.improvisation = 1.0; // every span of the played phrase is built anew
        seedRandomWith(23);
        CMusicPattern composed;
        composed.build(&params);
        composed.reset(&params);
        CMusicPatternRun pattern;
        pattern.load(composed, &params);
        const auto stored = pattern.phrases[0].pitchPerStep;
        bool varied = false;
        for (int run = 0; run < 5; ++run) {
            pattern.advance();
            EXPECT_EQ(pattern.currentIndex, 0);
            EXPECT_EQ(pattern.phrases[0].pitchPerStep, stored);
            varied = varied || pattern.currentPhrase.pitchPerStep != stored;
        }
        EXPECT_TRUE(varied);
    }
}

TEST(MusicPattern, ProgressionAndRandomRenewTheirPhraseAfterTheRepetitions) {
    struct Case {
        int mode;
        int renewedPitchMode;
    };
    for (const Case c : {Case{2, PhraseModeVary}, Case{3, PhraseModeCreate}}) {
        CMusicParams params = paramsFor(c.mode, 4, 2);
        params.baseVariationProbability = 1.0; // a progression varies every span
        seedRandomWith(29);
        CMusicPattern composed;
        composed.build(&params);
        composed.reset(&params);
        CMusicPatternRun pattern;
        pattern.load(composed, &params);
        const auto first = pattern.phrases[0].pitchPerStep;
        pattern.advance();
        EXPECT_EQ(pattern.phrases[0].pitchPerStep, first) << c.mode;
        pattern.advance();
        EXPECT_NE(pattern.phrases[0].pitchPerStep, first) << c.mode;
        EXPECT_EQ(pattern.phrases[0].pitchMode, c.renewedPitchMode);
        EXPECT_EQ(pattern.currentIndex, 0);
        EXPECT_EQ(pattern.phrases[1].stepCount, 0);
        // The renewal is the run's own: the composed pattern keeps its phrase.
        EXPECT_EQ(composed.phrases[0].pitchPerStep, first) << c.mode;
    }
}
