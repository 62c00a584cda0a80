#include "core/music/MusicPhrase.h"
#include "core/music/MusicParams.h"

#include "core/base/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace {
const std::array<std::set<int>, 7> kNextRoots{{
    {1, 2, 3, 4, 5, 6},
    {3, 4, 6},
    {1, 3, 5},
    {0, 2, 4, 6},
    {0},
    {1, 3, 4, 0},
    {0, 2},
}};

bool inCMajor(int pitch) {
    static const std::set<int> steps{0, 2, 4, 5, 7, 9, 11};
    return steps.count(pitch % 12) == 1;
}

// Checks what every built phrase holds, whatever its randomness.
void expectConsistent(const CMusicPhrase& phrase, const CMusicParams& params, int shortest,
                      int longest) {
    const int steps = params.stepCount();
    ASSERT_EQ(phrase.stepCount, steps);
    ASSERT_EQ(phrase.chordPerStep.size(), static_cast<std::size_t>(steps));
    ASSERT_EQ(phrase.pitchPerStep.size(), static_cast<std::size_t>(steps));
    ASSERT_EQ(phrase.noteStartPerStep.size(), static_cast<std::size_t>(steps));

    // Each bar holds one chord of four beats or two of two; roots follow the succession.
    double beats = 0;
    int step = 0;
    for (std::size_t i = 0; i < phrase.chords.size(); ++i) {
        const CMusicChord& chord = phrase.chords[i];
        EXPECT_TRUE(chord.length == 2.0 || chord.length == 4.0) << chord.length;
        if (chord.length == 4.0) {
            EXPECT_EQ(std::fmod(beats, 4.0), 0.0);
        }
        if (i > 0) {
            EXPECT_EQ(
                kNextRoots[static_cast<std::size_t>(phrase.chords[i - 1].root)].count(chord.root),
                1u)
                << phrase.chords[i - 1].root << " -> " << chord.root;
        }
        for (int k = 0; k < static_cast<int>(chord.length / params.gridStep); ++k, ++step)
            EXPECT_EQ(phrase.chordPerStep[static_cast<std::size_t>(step)], chord.root);
        beats += chord.length;
    }
    EXPECT_DOUBLE_EQ(beats, params.barsPerPhrase * params.beatsPerBar);

    // Notes cover the phrase, start where the rhythm says and keep to the scale.
    EXPECT_EQ(phrase.noteStartPerStep[0], 1);
    double covered = 0;
    int starts = 0;
    for (const std::uint8_t start : phrase.noteStartPerStep)
        starts += start;
    ASSERT_EQ(phrase.notes.size(), static_cast<std::size_t>(starts));
    for (const CMusicNote& note : phrase.notes) {
        EXPECT_TRUE(inCMajor(note.pitch)) << note.pitch;
        const int length = static_cast<int>(std::lround(note.length / params.gridStep));
        EXPECT_GE(length, std::min(shortest, 16));
        EXPECT_LE(length, std::max(shortest, longest));
        covered += note.length;
    }
    EXPECT_DOUBLE_EQ(covered, params.barsPerPhrase * params.beatsPerBar);
}
} // namespace

TEST(MusicPhrase, CreateBuildsChordsMelodyAndRhythm) {
    struct Case {
        int bars;
        double shortest, longest;
    };
    const Case cases[] = {{1, 0.125, 0.25}, {2, 0.5, 2.0},   {4, 0.125, 2.0},
                          {8, 1.0, 2.0},    {16, 0.25, 1.0}, {4, 2.0, 2.0}};
    std::uint32_t seed = 7;
    for (const Case& c : cases) {
        CMusicParams params;
        params.barsPerPhrase = c.bars;
        seedRandomWith(++seed);
        CMusicPhrase phrase;
        phrase.create(&params, params.stepCount(), c.shortest, c.longest);
        SCOPED_TRACE(c.bars);
        EXPECT_EQ(phrase.pitchMode, PhraseModeCreate);
        EXPECT_EQ(phrase.rhythmMode, PhraseModeCreate);
        expectConsistent(phrase, params, static_cast<int>(c.shortest / 0.125),
                         static_cast<int>(c.longest / 0.125));
    }
}

TEST(MusicPhrase, FourBarsOfFourBeatsHaveOneHundredTwentyEightSteps) {
    CMusicParams params;
    EXPECT_EQ(params.stepCount(), 128);
    params.barsPerPhrase = 16;
    EXPECT_EQ(params.stepCount(), 512);
}

TEST(MusicPhrase, BarsHoldTwoChordsAtTheTwoChordProbability) {
    CMusicParams params;
    params.barsPerPhrase = 16;
    seedRandomWith(99);
    int bars = 0, twoChordBars = 0;
    for (int i = 0; i < 100; ++i) {
        CMusicPhrase phrase;
        phrase.create(&params, params.stepCount(), 0.5, 2.0);
        for (const CMusicChord& chord : phrase.chords)
            twoChordBars += chord.length == 2.0 ? 1 : 0;
        bars += params.barsPerPhrase;
    }
    twoChordBars /= 2;
    EXPECT_NEAR(static_cast<double>(twoChordBars) / bars, 0.8, 0.04);
}

TEST(MusicPhrase, OneStepSpanTakesTheSnappedRaisedMean) {
    CMusicParams params;
    struct Case {
        int start, end, pitch;
    };
    // With a range of one semitone the raise k is always 1.
    const Case cases[] = {{60, 62, 62}, {62, 64, 64}, {64, 65, 65}, {60, 61, 62}, {70, 72, 72}};
    for (const Case& c : cases) {
        CMusicPhrase phrase;
        phrase.params = &params;
        phrase.stepCount = 1;
        phrase.pitchPerStep = {0};
        phrase.buildMelody(c.start, c.end, 1.0, CMusicPhrase{});
        EXPECT_EQ(phrase.pitchPerStep[0], c.pitch) << c.start << ".." << c.end;
    }
}

TEST(MusicPhrase, BuildNotesMergesStepsUpToTheNextStart) {
    CMusicParams params;
    CMusicPhrase phrase;
    phrase.params = &params;
    phrase.stepCount = 8;
    phrase.pitchPerStep = {60, 62, 64, 65, 67, 67, 61, 62};
    phrase.noteStartPerStep = {1, 0, 0, 1, 1, 0, 1, 0};
    phrase.buildNotes();
    ASSERT_EQ(phrase.notes.size(), 4u);
    const std::pair<int, double> expected[] = {{62, 0.375}, {65, 0.125}, {67, 0.25}, {62, 0.25}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(phrase.notes[i].pitch, expected[i].first) << i;
        EXPECT_DOUBLE_EQ(phrase.notes[i].length, expected[i].second) << i;
        EXPECT_EQ(phrase.notes[i].reserved1, 0.0);
        EXPECT_EQ(phrase.notes[i].reserved2, 0.0);
    }
}

TEST(MusicPhrase, RepeatingAPeriodCopiesItsFirstSteps) {
    CMusicParams params;
    struct Case {
        int periodBeats, steps;
    };
    // Periods below three grid steps become two steps.
    const Case cases[] = {{1, 8}, {2, 16}, {3, 24}, {0, 2}};
    for (const Case& c : cases) {
        CMusicPhrase phrase;
        phrase.params = &params;
        phrase.stepCount = 128;
        for (int i = 0; i < 128; ++i) {
            phrase.pitchPerStep.push_back(i);
            phrase.noteStartPerStep.push_back(i % 5 == 0 ? 1 : 0);
        }
        const auto starts = phrase.noteStartPerStep;
        phrase.repeatPitches(c.periodBeats);
        phrase.repeatNoteStarts(c.periodBeats);
        const int whole = 128 / c.steps * c.steps;
        for (int i = 0; i < 128; ++i) {
            const int source = i < whole ? i % c.steps : i;
            EXPECT_EQ(phrase.pitchPerStep[static_cast<std::size_t>(i)], source)
                << c.periodBeats << " step " << i;
            EXPECT_EQ(phrase.noteStartPerStep[static_cast<std::size_t>(i)],
                      starts[static_cast<std::size_t>(source)]);
        }
    }
}

TEST(MusicPhrase, VariationCopiesSpansByTheVariationProbability) {
    CMusicParams params;
    seedRandomWith(5);
    CMusicPhrase reference;
    reference.create(&params, params.stepCount(), 0.25, 1.0);

    // Nothing is varied below the top level at probability 0: pitches and starts come back.
    params.variationProbability = 0.0;
    CMusicPhrase copy;
    copy.generate(&params, reference);
    EXPECT_EQ(copy.pitchMode, PhraseModeVary);
    EXPECT_EQ(copy.pitchPerStep, reference.pitchPerStep);
    EXPECT_EQ(copy.noteStartPerStep, reference.noteStartPerStep);
    expectConsistent(copy, params, 2, 8);

    // Everything is built anew at probability 1.
    params.variationProbability = 1.0;
    CMusicPhrase fresh;
    fresh.generate(&params, reference);
    EXPECT_NE(fresh.pitchPerStep, reference.pitchPerStep);
    expectConsistent(fresh, params, 4, 16);
}

TEST(MusicPhrase, VariationKeepsTheReferenceChordsOfItsFirstBars) {
    CMusicParams params;
    params.barsPerPhrase = 8;
    seedRandomWith(11);
    CMusicPhrase reference;
    reference.create(&params, params.stepCount(), 0.5, 2.0);
    int keptSomething = 0;
    for (int i = 0; i < 20; ++i) {
        CMusicPhrase variation;
        variation.generate(&params, reference);
        // Some leading chords are the reference's, the chords then follow the succession.
        std::size_t same = 0;
        while (same < variation.chords.size() && same < reference.chords.size() &&
               variation.chords[same].root == reference.chords[same].root &&
               variation.chords[same].length == reference.chords[same].length)
            ++same;
        keptSomething += same > 0 ? 1 : 0;
        expectConsistent(variation, params, 4, 16);
    }
    EXPECT_GT(keptSomething, 10);
}
