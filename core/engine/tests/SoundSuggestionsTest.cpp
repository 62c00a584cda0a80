/*
 * Plays short voice lists through CSoundSuggestions and checks the result frame by frame. Each
 * file holds one constant non-zero level and pauses are exactly 0.0, so runsOf can turn the output
 * into a timeline of values, first frames and lengths. A test builds a segment, starts a SoundRun
 * on it at frame 0 or later, renders, and compares the runs. Lists in fixed order are held to
 * exact positions, random ones to bounds and to rules about repetition.
 */
#include "core/engine/SoundSuggestions.h"

#include "PlaylistTestFiles.h"
#include "core/base/Random.h"
#include "core/model/SegmentSuggestions.h"

#include <gtest/gtest.h>

#include <set>

using namespace gentest;

namespace {

// The files are written at the same rate as the run, so a file's frame count is also its length in
// the output, and a gap of 2.0 s is 16000 frames.
constexpr unsigned kSoundSuggestionsRate = 8000;

// Parallel arrays: file i holds frames[i] frames of level values[i]. voiceSegment loops over
// values, so frames needs at least as many entries. Levels must differ and be non-zero for a test
// to tell files from each other and from pauses.
struct VoiceFiles {
    std::vector<float> values;
    std::vector<std::size_t> frames;
};

// Writes name0.wav, name1.wav and so on into the scratch directory and lists them in that order.
// Using the same name again writes to the same paths. Order 0 plays the list as it stands, 1
// shuffles it; gap is in seconds.
std::unique_ptr<CSegmentSuggestions> voiceSegment(const std::string& name, const VoiceFiles& files,
                                                  int order, double gap) {
    auto segment = makeSegment<CSegmentSuggestions>(TypeTrack::Voice);
    for (std::size_t i = 0; i < files.values.size(); ++i) {
        const std::string path = (scratch() / (name + std::to_string(i) + ".wav")).string();
        constantFile(path, files.values[i], files.frames[i], kSoundSuggestionsRate);
        segment->files.push_back({path, false});
    }
    segment->order = order;
    segment->gap.setValue(gap);
    return segment;
}

// With a gap of 2.0 s the files start at frames 0, 24000 and 44000. The last one ends at 50000,
// and the pause after it would end at 66000.
const VoiceFiles kThreeFiles{{0.1f, 0.2f, 0.3f}, {8000, 4000, 6000}};

} // namespace

TEST(SoundSuggestionsTest, OrderedListPlaysEachFileWholeWithGapFramesBetweenThenStops) {
    auto segment = voiceSegment("ordered", kThreeFiles, 0, 2.0);
    SoundRun<CSoundSuggestions> run(kSoundSuggestionsRate);
    ASSERT_TRUE(run.start(*segment, 80000));
    const auto runs = runsOf(run.render(80000));
    ASSERT_FALSE(run.failed) << run.sound.getErrorText();
    // file, pause of floor(rate x Gap) frames, file, ..., silence to the end.
    const std::vector<std::tuple<float, std::size_t, std::size_t>> expected = {
        {0.1f, 0, 8000},      {0.0f, 8000, 16000}, {0.2f, 24000, 4000},
        {0.0f, 28000, 16000}, {0.3f, 44000, 6000}, {0.0f, 50000, 30000}};
    // The loop below indexes expected by the size of runs, so the counts have to agree first.
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].value, std::get<0>(expected[i])) << i;
        EXPECT_EQ(runs[i].first, std::get<1>(expected[i])) << i;
        EXPECT_EQ(runs[i].length, std::get<2>(expected[i])) << i;
    }
}

TEST(SoundSuggestionsTest, StartingInsideTheListContinuesWhereTheListWouldBe) {
    struct Case {
        const char* name;
        unsigned position;
        std::vector<std::pair<float, std::size_t>> runs; // value and length from the start
    };
    // Positions are frames from the segment's start. 26000 is 2000 past the second file's start at
    // 24000, leaving 2000 of its 4000; 10000 leaves 14000 of the pause that ends at 24000. 70000
    // lies beyond 66000, so the list begins anew and 2000 silent frames remain after its first
    // file.
    const std::vector<Case> cases = {
        {"2000 frames into the second file", 26000, {{0.2f, 2000}, {0.0f, 16000}, {0.3f, 6000}}},
        {"inside the first pause", 10000, {{0.0f, 14000}, {0.2f, 4000}, {0.0f, 16000}}},
        {"inside the pause after the last file", 52000, {{0.0f, 28000}}},
        {"past the whole list: from its first file", 70000, {{0.1f, 8000}, {0.0f, 2000}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto segment = voiceSegment("late", kThreeFiles, 0, 2.0);
        SoundRun<CSoundSuggestions> run(kSoundSuggestionsRate);
        ASSERT_TRUE(run.start(*segment, 80000, test.position));
        const auto runs = runsOf(run.render(80000 - test.position));
        EXPECT_FALSE(run.failed) << run.sound.getErrorText();
        // A case lists just the leading runs; more may follow, such as the silence after the third
        // file in the first case.
        ASSERT_GE(runs.size(), test.runs.size());
        for (std::size_t i = 0; i < test.runs.size(); ++i) {
            EXPECT_EQ(runs[i].value, test.runs[i].first) << i;
            EXPECT_EQ(runs[i].length, test.runs[i].second) << i;
        }
    }
}

TEST(SoundSuggestionsTest, RandomOrderKeepsGapsInBoundsAndNeverRepeatsAFile) {
    seedRandomWith(7);
    const VoiceFiles files{{0.1f, 0.2f, 0.3f, 0.4f}, {800, 800, 800, 800}};
    auto segment = voiceSegment("random", files, 1, 10.0);
    SoundRun<CSoundSuggestions> run(kSoundSuggestionsRate);
    // A file and its longest pause take 0.1 + 15 s, so 2000 s leave room for about 132 files,
    // above the 100 required further down.
    const unsigned frames = 2000 * kSoundSuggestionsRate;
    ASSERT_TRUE(run.start(*segment, frames));
    const auto runs = runsOf(run.render(frames));
    ASSERT_FALSE(run.failed) << run.sound.getErrorText();
    std::vector<float> played;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // A silence at either end of the run is exempt from the bounds, because the segment's end
        // can cut the last one short.
        if (runs[i].value == 0.0f) {
            // Pauses between files: Gap x 0.5 up to Gap x 1.5.
            if (i > 0 && i + 1 < runs.size()) {
                EXPECT_GE(runs[i].length, 5u * kSoundSuggestionsRate);
                EXPECT_LE(runs[i].length, 15u * kSoundSuggestionsRate);
            }
            continue;
        }
        EXPECT_EQ(runs[i].length, 800u);
        played.push_back(runs[i].value);
    }
    ASSERT_GT(played.size(), 100u);
    EXPECT_NE(played.front(), 0.1f) << "a random run never starts with the first file";
    // Also covers the seam between two passes, which the check by passes of four cannot see.
    for (std::size_t i = 1; i < played.size(); ++i)
        EXPECT_NE(played[i], played[i - 1]) << "at file " << i;
    // Every pass of four plays each file once.
    for (std::size_t pass = 0; pass + 4 <= played.size(); pass += 4)
        EXPECT_EQ(std::set<float>(played.begin() + pass, played.begin() + pass + 4).size(), 4u);
}

TEST(SoundSuggestionsTest, RandomFileThatWouldOutlastTheSegmentDoesNotStart) {
    seedRandomWith(3);
    const VoiceFiles files{{0.1f, 0.2f}, {6000, 6000}};
    auto segment = voiceSegment("tail", files, 1, 0.0);
    SoundRun<CSoundSuggestions> run(kSoundSuggestionsRate);
    // Without a pause the second file would start at once, but it would not end in time.
    ASSERT_TRUE(run.start(*segment, 10000));
    // The first file ends at 6000 and a second would end at 12000, past 10000, so 4000 silent
    // frames follow.
    const auto runs = runsOf(run.render(10000));
    ASSERT_FALSE(run.failed);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].length, 6000u);
    EXPECT_EQ(runs[1].value, 0.0f);
}

TEST(SoundSuggestionsTest, FailuresGiveTheirMessages) {
    {
        auto segment = makeSegment<CSegmentSuggestions>(TypeTrack::Voice);
        const std::string missing = (scratch() / "no such voice.wav").string();
        segment->files.push_back({missing, false});
        SoundRun<CSoundSuggestions> run(kSoundSuggestionsRate);
        // Starting succeeds although the file is missing; the failure appears once frames are
        // rendered.
        ASSERT_TRUE(run.start(*segment, 8000));
        run.render(10);
        EXPECT_TRUE(run.failed);
        EXPECT_EQ(run.sound.getErrorText(), "Failed to open the voice file: \n\n" + missing);
    }
    {
        // An empty list is silent and fine.
        auto segment = makeSegment<CSegmentSuggestions>(TypeTrack::Voice);
        SoundRun<CSoundSuggestions> run(kSoundSuggestionsRate);
        ASSERT_TRUE(run.start(*segment, 8000));
        const auto frames = run.render(8000);
        EXPECT_FALSE(run.failed);
        // One run whose first frame is 0.0 means that all 8000 frames are silent.
        EXPECT_EQ(runsOf(frames).size(), 1u);
        EXPECT_EQ(frames[0], 0.0f);
    }
}

TEST(SoundSuggestionsTest, DurationsProbedBeforeTheRunPlaceALateStart) {
    auto segment = voiceSegment("probed", kThreeFiles, 0, 2.0);
    SoundRun<CSoundSuggestions> run(kSoundSuggestionsRate);
    run.sound.prepareRun(kSoundSuggestionsRate, {segment.get()});
    // The first file grows after the run was prepared: the start still follows the
    // durations known at preparation, so nothing is probed when the segment starts.
    constantFile(segment->files[0].path, 0.1f, 20000, kSoundSuggestionsRate);
    // With the prepared length of 8000 the second file starts at 24000, so 26000 falls inside it.
    // With the grown length of 20000 it would start at 36000 and this position would be silent.
    ASSERT_TRUE(run.start(*segment, 80000, 26000));
    const auto runs = runsOf(run.render(2000));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].value, 0.2f);

    // A list that changed after the preparation is probed at the segment's start.
    segment->files.pop_back();
    SoundRun<CSoundSuggestions> changed(kSoundSuggestionsRate);
    changed.sound.prepareRun(kSoundSuggestionsRate, {});
    // 15000 frames in is inside the grown first file, past the end of its old length.
    ASSERT_TRUE(changed.start(*segment, 80000, 15000));
    // The old length of 8000 would put frame 15000 in the first pause and give 0.0.
    EXPECT_EQ(runsOf(changed.render(2000))[0].value, 0.1f);
}
