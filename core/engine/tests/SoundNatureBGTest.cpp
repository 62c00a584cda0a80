/*
 * Checks how a list of sound files is looped, cross-faded and shuffled, through CSoundNatureBG and
 * in one test through CPlaylist directly. The files hold either one constant value each, so that a
 * sample tells which file sounds, or a ramp that shows the position. A test fills the segment's
 * list, starts the run and compares the left samples with the timetable that follows from the
 * change interval and the transition. Failures are checked both at the start and during playback.
 */
#include "core/engine/SoundNatureBG.h"

#include "PlaylistTestFiles.h"
#include "core/base/Random.h"
#include "core/engine/Playlist.h"
#include "core/model/SegmentNatureBG.h"

#include <gtest/gtest.h>

#include <set>

using namespace gentest;

namespace {
constexpr unsigned kSoundNatureBGRate = 8000;
} // namespace

TEST(SoundNatureBGTest, TwoFilesHandOverWithALinearCrossFadeOfTransitionSeconds) {
    auto segment = makeSegment<CSegmentNatureBG>(TypeTrack::Nature);
    segment->shuffle = false;
    // The interval is in minutes and the transition in seconds: 1.0 gives a change every 60 s, and
    // 10.0 a fade of 10 s.
    segment->change.setValue(1.0);
    segment->transition.setValue(10.0);
    // 7000 frames last 0.875 s and the other file's 5000 last 0.625 s, so both have to loop many
    // times within their intervals.
    segment->files.push_back(
        {constantFile((scratch() / "a.wav").string(), 0.1f, 7000, kSoundNatureBGRate), false});
    segment->files.push_back(
        {constantFile((scratch() / "b.wav").string(), 0.5f, 5000, kSoundNatureBGRate), false});
    SoundRun<CSoundNatureBG> run(kSoundNatureBGRate);
    // 150 s take in the change from A to B at 60 s and the one back to A at 120 s.
    const unsigned frames = 150 * kSoundNatureBGRate;
    ASSERT_TRUE(run.start(*segment, frames));
    const auto out = run.render(frames);
    ASSERT_FALSE(run.failed) << run.sound.getErrorText();
    const std::size_t change = 60 * kSoundNatureBGRate;
    const std::size_t transition = 10 * kSoundNatureBGRate;
    // What the list should sound like at frame p: A alone for 60 s, A to B over 10 s, B
    // alone for 50 s, B to A over 10 s, ...
    auto expected = [&](std::size_t p) {
        // Here from is the file that owns the current interval, thus the one fading in, and to is
        // the other one. At 62 s from is 0.5, c is 2 / 10 and the result is 0.1 * 0.8 + 0.5 * 0.2
        // = 0.18.
        const float from = (p / change) % 2 == 0 ? 0.1f : 0.5f;
        const float to = from == 0.1f ? 0.5f : 0.1f;
        // The first interval has no predecessor and so begins without a fade.
        if (p < change)
            return 0.1;
        const std::size_t k = p / change; // change-overs begun
        const std::size_t into = p - k * change;
        const float previous = to; // the file that played before this interval
        // At the last frame of the fade c is 1 and the formula gives the new file alone, so both
        // branches agree there.
        if (into <= transition) {
            const double c = static_cast<double>(into) / transition;
            return previous * (1.0 - c) + from * c;
        }
        // The cast is required: the returns of a lambda with no declared type must all deduce the
        // same one, here double.
        return static_cast<double>(from);
    };
    double worst = 0.0;
    for (std::size_t p = 0; p < frames; ++p)
        worst = std::max(worst, std::abs(out[2 * p] - expected(p)));
    EXPECT_LT(worst, 1e-6);
    // Halfway through the fade the level is the mean of 0.1 and 0.5.
    EXPECT_FLOAT_EQ(out[2 * (change + transition / 2)], 0.3f);
}

TEST(SoundNatureBGTest, OneFileLoopsForTheWholeSegmentWithoutASeam) {
    auto segment = makeSegment<CSegmentNatureBG>(TypeTrack::Nature);
    segment->change.setValue(1.0);
    // 3001 is prime, so the wraps do not line up with round block sizes. In 70 s the file wraps
    // 186 times.
    const std::size_t length = 3001;
    segment->files.push_back(
        {rampFile((scratch() / "loop.wav").string(), length, kSoundNatureBGRate), false});
    SoundRun<CSoundNatureBG> run(kSoundNatureBGRate);
    // 70 s also pass the 60 s change, where a list of one file must go on unaltered.
    const unsigned frames = 70 * kSoundNatureBGRate;
    ASSERT_TRUE(run.start(*segment, frames));
    const auto out = run.render(frames);
    ASSERT_FALSE(run.failed);
    std::size_t wrong = 0;
    // The comparison is exact, so one repeated or dropped frame at a wrap would put the following
    // frames out of step.
    for (std::size_t p = 0; p < frames; ++p)
        wrong += out[2 * p] != rampValue(p % length, length);
    EXPECT_EQ(wrong, 0u);
}

TEST(SoundNatureBGTest, ShuffledPassesPlayEveryFileAndNeverRepeatAcrossAPassBoundary) {
    // The low rate keeps the 24 intervals of a minute each down to 1440000 frames.
    constexpr unsigned kSlowRate = 1000;
    seedRandomWith(11);
    std::vector<CFileListEntry> files;
    // Different values make the files distinguishable by one sample.
    const std::vector<float> values = {0.1f, 0.2f, 0.3f};
    for (std::size_t i = 0; i < values.size(); ++i)
        files.push_back({constantFile((scratch() / ("s" + std::to_string(i) + ".wav")).string(),
                                      values[i], 500, kSlowRate),
                         false});
    std::string error;
    const unsigned transition = 2 * kSlowRate;
    // The interval is given in seconds but the transition in frames.
    CPlaylist list(files, true, 60, kSlowRate, transition, 0, error);
    ASSERT_TRUE(list.start());
    std::vector<float> heard; // the file alone in the middle of each interval
    const std::size_t change = 60 * kSlowRate;
    // Eight passes of three files.
    for (std::size_t p = 0; p < 8 * 3 * change; ++p) {
        float frame[2];
        ASSERT_TRUE(list.read(frame)) << error;
        // 30 s into an interval the 2 s fade is long over, so the sample is the value of one file.
        if (p % change == change / 2)
            heard.push_back(frame[0]);
    }
    // This includes the pairs across a boundary, such as indexes 2 and 3, where a new shuffle
    // could repeat the last file.
    for (std::size_t i = 1; i < heard.size(); ++i)
        EXPECT_NE(heard[i], heard[i - 1]) << i;
    // Three different values in a group of three mean that each file played once in that pass.
    for (std::size_t pass = 0; pass + 3 <= heard.size(); pass += 3)
        EXPECT_EQ(std::set<float>(heard.begin() + pass, heard.begin() + pass + 3).size(), 3u)
            << "pass " << pass / 3;
    EXPECT_TRUE(list.close());
}

TEST(SoundNatureBGTest, ALateStartCountsItsChangeIntervalFromTheStartPosition) {
    auto segment = makeSegment<CSegmentNatureBG>(TypeTrack::Nature);
    segment->shuffle = false;
    segment->change.setValue(1.0);
    segment->transition.setValue(1.0);
    segment->files.push_back(
        {constantFile((scratch() / "la.wav").string(), 0.1f, 4000, kSoundNatureBGRate), false});
    segment->files.push_back(
        {constantFile((scratch() / "lb.wav").string(), 0.5f, 4000, kSoundNatureBGRate), false});
    SoundRun<CSoundNatureBG> run(kSoundNatureBGRate);
    // Counted from the segment's beginning, the next change would be due at 120 s, only 20 s into
    // this output. The checks below require it at 60 s.
    const unsigned start = 100 * kSoundNatureBGRate;
    ASSERT_TRUE(run.start(*segment, 300 * kSoundNatureBGRate, start));
    const auto out = run.render(62 * kSoundNatureBGRate);
    // The list starts afresh with its first file; the first change-over 60 s later.
    EXPECT_EQ(out[0], 0.1f);
    // The last frame before the change still has the first file alone; half a second later the
    // level has begun to rise, and one frame after the 1 s fade the second file stands alone.
    EXPECT_EQ(out[2 * (60 * kSoundNatureBGRate - 1)], 0.1f);
    EXPECT_GT(out[2 * (60 * kSoundNatureBGRate + kSoundNatureBGRate / 2)], 0.1f);
    EXPECT_EQ(out[2 * (61 * kSoundNatureBGRate + 1)], 0.5f);
}

TEST(SoundNatureBGTest, MissingFilesGiveTheirMessagesAndAnEmptyListIsSilent) {
    auto segment = makeSegment<CSegmentNatureBG>(TypeTrack::Nature);
    SoundRun<CSoundNatureBG> silent(kSoundNatureBGRate);
    // No file has been added yet, and the start must still succeed.
    ASSERT_TRUE(silent.start(*segment, kSoundNatureBGRate));
    const auto frames = silent.render(kSoundNatureBGRate);
    EXPECT_EQ(runsOf(frames).size(), 1u);
    EXPECT_EQ(frames[0], 0.0f);

    const std::string missing = (scratch() / "gone.ogg").string();
    segment->files.push_back({missing, false});
    SoundRun<CSoundNatureBG> run(kSoundNatureBGRate);
    // One unreadable entry is enough to fail the start, because the list needs its first file at
    // once.
    EXPECT_FALSE(run.start(*segment, kSoundNatureBGRate));
    EXPECT_EQ(run.sound.getErrorText(), "Failed to open the playlist file: \n\n" + missing);

    // A file that disappears while the list plays fails the change-over that needs it.
    const std::string vanishing =
        constantFile((scratch() / "vanishing.wav").string(), 0.2f, 800, kSoundNatureBGRate);
    auto two = makeSegment<CSegmentNatureBG>(TypeTrack::Nature);
    two->shuffle = false;
    two->change.setValue(1.0);
    two->transition.setValue(1.0);
    two->files.push_back(
        {constantFile((scratch() / "stay.wav").string(), 0.1f, 800, kSoundNatureBGRate), false});
    two->files.push_back({vanishing, false});
    two->files.push_back(
        {constantFile((scratch() / "third.wav").string(), 0.3f, 800, kSoundNatureBGRate), false});
    SoundRun<CSoundNatureBG> changing(kSoundNatureBGRate);
    ASSERT_TRUE(changing.start(*two, 300 * kSoundNatureBGRate));
    // The third file is due at 120 s, after a change at 60 s that still finds its file. On POSIX
    // systems an open file stays readable after removal, so the failure also shows that it was not
    // held open from the start.
    std::filesystem::remove(scratch() / "third.wav");
    // The returned frames are not needed; rendering past 120 s is what brings the failure about.
    changing.render(200 * kSoundNatureBGRate);
    EXPECT_TRUE(changing.failed);
    EXPECT_EQ(changing.sound.getErrorText(), "Failed to read the nature playlist.");
}
