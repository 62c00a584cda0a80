/*
 * Renders breathwork segments and checks the samples for prompts, breathing noise and heartbeat.
 * writePrompts first fills a scratch library with constant clips, breathSegment then builds a
 * segment whose levels isolate the sound under test, and SoundRun starts and renders it. Since
 * each prompt clip has its own constant value, a single sample shows which prompt is playing.
 * Output is interleaved stereo, so frame f is read at index 2 * f. The library folder and the data
 * directory variable are shared by the whole process, which is why the prompts are written anew at
 * the start of each test.
 */
#include "core/engine/SoundBreathwork.h"
#include "core/engine/AudioFileReader.h"

#include "PlaylistTestFiles.h"
#include "core/base/Folders.h"
#include "core/base/Random.h"
#include "core/model/SegmentBreathwork.h"
#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace gentest;

namespace {

constexpr unsigned kSoundBreathworkRate = 8000;

// Prompt i is a constant of (i + 1) / 100, so a frame names the prompt that plays.
float promptValue(int index) {
    // Prompt 0 plays as 0.01 and prompt 9 as 0.10; the offset of one keeps prompt 0 apart from
    // silence.
    return static_cast<float>(index + 1) / 100.0f;
}
int promptAt(float value) {
    // Rounding absorbs the float error of the hundredths. Silence gives -1, which matches no
    // prompt.
    return static_cast<int>(std::lround(value * 100.0f)) - 1;
}

// Replaces the library's prompts by constant clips of the given lengths in seconds.
void writePrompts(double shortSeconds, double longSeconds) {
    const std::string home = useScratchHome();
    const std::string folder = makeLibraryAbsolute(CBreathPrompt::getLibraryFolder(), true);
    // Prompts are replaced only in this test's own home.
    ASSERT_EQ(folder.rfind(home, 0), 0u) << folder;
    // The clips are written as WAV, so copies in the other formats are removed first; otherwise
    // one of them could be opened in place of the constant clip.
    std::filesystem::create_directories(folder);
    for (int i = 0; i < CBreathPrompt::kCount; ++i) {
        for (const char* extension : {".ogg", ".wav", ".mp3"})
            std::filesystem::remove(folder + CBreathPrompt::getName(i) + extension);
        // The first three prompts are the short forms for in, out and hold; the rest are the long
        // ones. At 8000 Hz a clip of 0.5 s has 4000 frames.
        const double seconds = i < 3 ? shortSeconds : longSeconds;
        constantFile(folder + CBreathPrompt::getName(i) + ".wav", promptValue(i),
                     static_cast<std::size_t>(seconds * kSoundBreathworkRate),
                     kSoundBreathworkRate);
    }
}

// The three levels are percentages: a voice of 100 plays a prompt at its file value, and 0
// silences that part. Setting plain values keeps the cycle and the levels constant over the
// segment.
std::unique_ptr<CSegmentBreathwork> breathSegment(int pattern, double cycle, double voice,
                                                  double breathing, double heartLevel,
                                                  double heartRate = 72.0) {
    auto segment = makeSegment<CSegmentBreathwork>(TypeTrack::Breathwork);
    segment->pattern = pattern;
    segment->cycle.setValue(cycle);
    segment->voice.setValue(voice);
    segment->breathing.setValue(breathing);
    segment->heartbeatLevel.setValue(heartLevel);
    segment->heartbeatRate.setValue(heartRate);
    return segment;
}

} // namespace

TEST(SoundBreathworkTest, PhasesFollowThePatternWithTheirPrompts) {
    writePrompts(0.5, 1.0);
    seedRandomWith(5);
    struct Case {
        int pattern;
        double cycle;
        std::vector<std::size_t> phaseStarts; // frames, over two cycles
        std::vector<int> phases;
    };
    const std::vector<Case> cases = {
        // 5 s in, a hold of no length passes in one frame, 5 s out.
        {0, 10.0, {0, 40000, 40001, 80000, 120000, 120001}, {0, 1, 2, 0, 1, 2}},
        {9, 8.0, {0, 16000, 32000, 48000, 64000, 80000, 96000, 112000}, {0, 1, 2, 3, 0, 1, 2, 3}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(getBreathPattern(test.pattern).name);
        // With breathing and heartbeat at 0, the output holds nothing but the prompts, so samples
        // can be compared exactly.
        auto segment = breathSegment(test.pattern, test.cycle, 100.0, 0.0, 0.0);
        SoundRun<CSoundBreathwork> run(kSoundBreathworkRate);
        const auto frames = static_cast<unsigned>(2 * test.cycle * kSoundBreathworkRate);
        // The segment is one second longer than the two cycles rendered, so its end does not fall
        // within the frames checked.
        ASSERT_TRUE(run.start(*segment, frames + kSoundBreathworkRate)) << run.sound.getErrorText();
        const auto out = run.render(frames);
        ASSERT_FALSE(run.failed);
        for (std::size_t k = 0; k < test.phaseStarts.size(); ++k) {
            const std::size_t at = test.phaseStarts[k];
            const int prompt = promptAt(out[2 * at]);
            const bool firstCycle = at < test.cycle * kSoundBreathworkRate;
            const int phase = test.phases[k];
            // A phase has no length when the next one starts a frame later. In the first case the
            // hold starts at 40000 and the out phase at 40001.
            const bool zeroLength =
                k + 1 < test.phaseStarts.size() && test.phaseStarts[k + 1] == at + 1;
            SCOPED_TRACE(testing::Message() << "phase starting at " << at);
            // Long prompts in the first cycle, as long as they fit their phase.
            const int shortPrompt = phase == 0 ? 0 : phase == 2 ? 1 : 2;
            // Phases are 0 in, 1 hold, 2 out and 3 hold. The long prompts are 3 to 5 for in, 6 to
            // 8 for out and 9 to 10 for both holds, hence two choices for odd phases and three for
            // even ones.
            const int firstLong = phase == 0 ? 3 : phase == 2 ? 6 : 9;
            const int longCount = phase % 2 == 0 ? 3 : 2;
            // The hold of no length has room only for the short prompt. From the second cycle on
            // the choice is random between the short and the long forms, so either is accepted.
            if (zeroLength || !firstCycle) {
                if (zeroLength)
                    EXPECT_EQ(prompt, shortPrompt);
                else
                    EXPECT_TRUE(prompt == shortPrompt ||
                                (prompt >= firstLong && prompt < firstLong + longCount))
                        << prompt;
            } else {
                EXPECT_GE(prompt, firstLong);
                EXPECT_LT(prompt, firstLong + longCount);
            }
            // The prompt ends before its phase when it is shorter than the phase.
            if (!zeroLength) {
                // 4000 frames for a short prompt and 8000 for a long one. Both are less than the
                // shortest full phase of 16000, so the last frame of the clip still sounds and the
                // next is silent.
                const std::size_t length =
                    prompt < 3 ? kSoundBreathworkRate / 2 : kSoundBreathworkRate;
                EXPECT_EQ(out[2 * (at + length - 1)], promptValue(prompt));
                EXPECT_EQ(out[2 * (at + length)], 0.0f);
            }
        }
    }
}

TEST(SoundBreathworkTest, LongPromptsThatDoNotFitTheirPhaseBecomeTheShortOnes) {
    // At 3 s the long prompts exceed the 2 s phases, so even the first cycle, which otherwise
    // takes long ones, has to use the short forms.
    writePrompts(0.5, 3.0);
    auto segment = breathSegment(9, 8.0, 100.0, 0.0, 0.0); // 2 s phases
    SoundRun<CSoundBreathwork> run(kSoundBreathworkRate);
    ASSERT_TRUE(run.start(*segment, 10 * kSoundBreathworkRate));
    const auto out = run.render(8 * kSoundBreathworkRate);
    // The phases run in, hold, out, hold, which makes the short prompts 0, 2, 1, 2 at every 16000
    // frames.
    EXPECT_EQ(promptAt(out[0]), 0);
    EXPECT_EQ(promptAt(out[2 * 16000]), 2);
    EXPECT_EQ(promptAt(out[2 * 32000]), 1);
    EXPECT_EQ(promptAt(out[2 * 48000]), 2);
}

TEST(SoundBreathworkTest, HeartbeatOnsetsComeEverySixtyOverBpmSeconds) {
    writePrompts(0.5, 1.0);
    constexpr unsigned kHeartRate = 44100;
    CAudioFileReader clip;
    // The reader is opened at the rate of the run, so the clip lengths are in the same frames as
    // the rendered output.
    ASSERT_TRUE(clip.open(getInstallPath() + "/Internals/Heartbeat/Heartbeat1.wav", kHeartRate,
                          false, true));
    const std::int64_t lub = clip.getLength();
    ASSERT_TRUE(clip.open(getInstallPath() + "/Internals/Heartbeat/Heartbeat2.wav", kHeartRate,
                          false, true));
    const std::int64_t dub = clip.getLength();
    for (double bpm : {40.0, 60.0, 90.0}) {
        SCOPED_TRACE(bpm);
        // Voice and breathing are at 0, so whatever sounds is the heartbeat.
        auto segment = breathSegment(0, 12.0, 0.0, 0.0, 100.0, bpm);
        SoundRun<CSoundBreathwork> run(kHeartRate);
        const unsigned frames = 8 * kHeartRate;
        ASSERT_TRUE(run.start(*segment, frames)) << run.sound.getErrorText();
        const auto out = run.render(frames);
        // Onsets: the first sound after at least 500 silent frames.
        std::vector<std::int64_t> onsets;
        // Starting at the threshold lets a sound in the very first frames count as an onset. Short
        // runs of zero samples inside a clip stay below 500 and do not split it.
        std::int64_t silent = 500;
        for (std::size_t p = 0; 2 * p < out.size(); ++p) {
            if (out[2 * p] == 0.0f) {
                ++silent;
                continue;
            }
            if (silent >= 500)
                onsets.push_back(static_cast<std::int64_t>(p));
            silent = 0;
        }
        // Frames per beat, rounded down: 66150 at 40 bpm, 44100 at 60 and 29400 at 90. The second
        // sound follows the first after a gap of a fifth of the time that both clips leave free in
        // the beat.
        const auto beat = static_cast<std::int64_t>(std::floor(kHeartRate / (bpm / 60.0)));
        const std::int64_t gap = static_cast<std::int64_t>(std::floor((beat - lub - dub) * 0.2));
        // At 40 bpm, 8 s hold a little over five beats, which gives at least ten onsets of two
        // sounds each.
        ASSERT_GE(onsets.size(), 8u);
        EXPECT_LT(onsets[0], 50);
        // Even entries are the first sound of a beat and odd ones the second. The bound leaves out
        // the last beat, whose successor is not in the list.
        for (std::size_t k = 0; k + 2 < onsets.size(); k += 2) {
            EXPECT_EQ(onsets[k + 1] - onsets[k], lub + gap) << "dub of beat " << k / 2;
            EXPECT_EQ(onsets[k + 2] - onsets[k], beat) << "beat " << k / 2;
        }
    }
}

TEST(SoundBreathworkTest, ASegmentShorterThanOneCyclePlaysOnlyTheHeartbeat) {
    writePrompts(0.5, 1.0);
    for (double heart : {0.0, 50.0}) {
        // The cycle of 12 s does not fit the 8 s segment. Voice and breathing are at full level,
        // so the silence expected without a heartbeat shows that neither of them played.
        auto segment = breathSegment(0, 12.0, 100.0, 100.0, heart);
        SoundRun<CSoundBreathwork> run(kSoundBreathworkRate);
        ASSERT_TRUE(run.start(*segment, 8 * kSoundBreathworkRate)) << run.sound.getErrorText();
        const auto out = run.render(8 * kSoundBreathworkRate);
        double peak = 0.0;
        // The peak is searched over both channels and the whole segment. With the heartbeat at 50
        // it should lie near 0.5 * 0.7 = 0.35.
        for (float v : out)
            peak = std::max(peak, static_cast<double>(std::abs(v)));
        if (heart == 0.0)
            EXPECT_EQ(peak, 0.0);
        else
            EXPECT_NEAR(peak, 0.5 * 0.7, 0.05);
    }
}

TEST(SoundBreathworkTest, BreathingSwellsDuringInAndOutAndRestsDuringHolds) {
    writePrompts(0.5, 1.0);
    auto segment = breathSegment(9, 8.0, 0.0, 100.0, 0.0); // 2 s phases
    SoundRun<CSoundBreathwork> run(kSoundBreathworkRate);
    // The segment is longer than one cycle of 8 s, since a shorter one would play no breathing at
    // all.
    ASSERT_TRUE(run.start(*segment, 9 * kSoundBreathworkRate));
    const auto out = run.render(8 * kSoundBreathworkRate);
    const std::vector<float> left = testsupport::channel(out, 2, 0);
    auto rms = [&](std::size_t from, std::size_t frames) {
        return testsupport::rms(testsupport::slice(left, from, frames));
    };
    const std::size_t phase = 2 * kSoundBreathworkRate;
    // The in phase starts at frame 0 and the out phase at 32000; the holds lie between them and
    // are checked after the loop.
    for (std::size_t start : {std::size_t{0}, 2 * phase}) {
        // 800 frames around the middle of the phase, for the first one 7600 to 8400. The lower
        // bound on this level makes sure that there is a swell for the quiet edges to be compared
        // with.
        const double middle = rms(start + phase / 2 - 400, 800);
        EXPECT_GT(middle, 0.05);
        EXPECT_LT(rms(start, 200), 0.1 * middle);
        EXPECT_LT(rms(start + phase - 200, 200), 0.1 * middle);
    }
    EXPECT_EQ(rms(phase, phase), 0.0);
    EXPECT_EQ(rms(3 * phase, phase), 0.0);
}

TEST(SoundBreathworkTest, MissingSoundsFailTheSegmentAtItsStart) {
    writePrompts(0.5, 1.0);
    const std::string folder = makeLibraryAbsolute(CBreathPrompt::getLibraryFolder(), true);
    std::filesystem::remove(folder + "Hold your breath.wav");
    {
        // The three levels are above 0, so voice, breathing and heartbeat are all in use. The
        // block ends the run before the files change for the next attempt.
        auto segment = breathSegment(0, 10.0, 100.0, 50.0, 25.0);
        SoundRun<CSoundBreathwork> run(kSoundBreathworkRate);
        EXPECT_FALSE(run.start(*segment, 20 * kSoundBreathworkRate));
        EXPECT_EQ(run.sound.getErrorText(), "Failed to open a breathwork sound file.");
    }
    // The same prompt as MP3, the last format tried, is found.
    constantFile(scratch() / "prompt.wav", promptValue(9), kSoundBreathworkRate,
                 kSoundBreathworkRate);
    // The constant clip is converted by the ffmpeg command, which has to be available where the
    // test runs. Only the MP3 lands in the library, so no other format can satisfy the search.
    ASSERT_EQ(std::system(("ffmpeg -loglevel error -y -i '" + (scratch() / "prompt.wav").string() +
                           "' '" + folder + "Hold your breath.mp3'")
                              .c_str()),
              0);
    {
        auto segment = breathSegment(0, 10.0, 100.0, 50.0, 25.0);
        SoundRun<CSoundBreathwork> run(kSoundBreathworkRate);
        EXPECT_TRUE(run.start(*segment, 20 * kSoundBreathworkRate)) << run.sound.getErrorText();
    }
    // Read before the variable is redirected, both to copy the noise from it and to put it back at
    // the end, so that later tests in this process find the installed sounds.
    const std::string installed = getInstallPath();
    const std::filesystem::path empty = scratch() / "no-install";
    std::filesystem::create_directories(empty);
    ::setenv("ORVEN_DATA_DIR", empty.c_str(), 1);
    {
        auto segment = breathSegment(0, 10.0, 100.0, 50.0, 25.0);
        SoundRun<CSoundBreathwork> run(kSoundBreathworkRate);
        // The prompts come from the library in the scratch home and still open, so the first sound
        // missing from the empty data directory is the noise.
        EXPECT_FALSE(run.start(*segment, 20 * kSoundBreathworkRate));
        EXPECT_EQ(run.sound.getErrorText(), "Failed to open the breathwork brown noise.");
    }
    std::filesystem::create_directories(empty / "Internals");
    // With the noise in place the start gets one step further and fails at the first heartbeat
    // clip, which shows the order in which the sounds are opened.
    std::filesystem::copy(std::filesystem::path(installed) / "Internals" / "Noise",
                          empty / "Internals" / "Noise");
    {
        auto segment = breathSegment(0, 10.0, 100.0, 50.0, 25.0);
        SoundRun<CSoundBreathwork> run(kSoundBreathworkRate);
        EXPECT_FALSE(run.start(*segment, 20 * kSoundBreathworkRate));
        EXPECT_EQ(run.sound.getErrorText(), "Failed to open the breathwork heartbeat (1).");
    }
    ::setenv("ORVEN_DATA_DIR", installed.c_str(), 1);
}
