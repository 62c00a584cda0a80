#include "MixerTestSession.h"
#include "PlaylistTestFiles.h"
#include "RealtimeCounters.h"

#include "core/base/Folders.h"
#include "core/engine/AudioFileReader.h"
#include "core/engine/BreathPrompt.h"
#include "core/engine/LaneLoader.h"
#include "core/model/SegmentBreathwork.h"
#include "core/model/SegmentMusic.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentNatureBG.h"
#include "core/model/SegmentSuggestions.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/RealtimeThread.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/PlaybackClock.h"
#include "testsupport/ScopedVariable.h"
#include "testsupport/engine/DeviceByName.h"
#include "testsupport/engine/MonitorCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <semaphore>
#include <thread>
#include <tuple>
#include <utility>

using namespace gentest;
using namespace std::chrono_literals;
namespace audio = platform::audio;

namespace {

bool waitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A session of 3 s: a tone throughout, and file segments that all start after Play.
struct FileSession {
    CMixerTestSession session;
    std::string file;

    FileSession() {
        session.length = 3;
        file = toneFile((scratch() / "loader-tone.wav").string(), 550.0, 2.0, 44100);
        session.addTone(session.addTrack(TypeTrack::Tone), 0.0, 3.0, 441.0);
    }

    void addExternal(int track, double from, double to) {
        auto& music = session.addSegment<CSegmentMusicExt>(track, from, to);
        music.path = file;
        music.trimEnd = 2.0;
        music.playMode = 1;
    }
};

// Holds the loader's first preparation until released; lets it go and forgets itself when
// it ends, before the mixer stops.
struct HeldLoader {
    std::binary_semaphore held{0};
    std::binary_semaphore release{0};
    bool first = true;

    HeldLoader() {
        CLaneLoader::setPreparationHook([this] {
            if (std::exchange(first, false)) {
                held.release();
                release.acquire();
            }
        });
    }
    ~HeldLoader() {
        release.release();
        CLaneLoader::setPreparationHook({});
    }
};

constexpr const char* kTestFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The installed clips, and the test font under the program's soundfont name.
class DataFolder {
public:
    DataFolder()
        : root_(testsupport::freshFolder("realtime-data")), installed_(getInstallPath()),
          variable_("ORVEN_DATA_DIR", root_.string()) {
        std::filesystem::create_symlink(installed_ + "/Internals", root_ / "Internals");
        std::filesystem::create_directories(root_ / "Soundfonts");
        std::filesystem::create_symlink(kTestFont, root_ / "Soundfonts" / "ORVEN Studio.sf2");
    }

private:
    std::filesystem::path root_;
    std::string installed_;
    testsupport::ScopedVariable variable_;
};

// The user's breath prompts: short tone clips.
void writePrompts(const std::string& tone) {
    useScratchHome();
    const std::string folder = makeLibraryAbsolute(CBreathPrompt::getLibraryFolder(), true);
    std::filesystem::create_directories(folder);
    for (int i = 0; i < CBreathPrompt::kCount; ++i)
        std::filesystem::copy_file(tone, folder + CBreathPrompt::getName(i) + ".wav",
                                   std::filesystem::copy_options::overwrite_existing);
}

struct Counts {
    std::uint64_t allocations = rtcount::allocations();
    std::uint64_t releases = rtcount::releases();
    std::uint64_t opens = rtcount::opens();
    std::uint64_t accesses = audio::realtimeFileAccesses();
};

std::uint64_t lateFramesOf(const std::vector<CMixerBlockTime>& times) {
    std::uint64_t late = 0;
    for (const CMixerBlockTime& time : times) {
        late += time.lateFrames;
    }
    return late;
}

// Playback on the null device, in real time, as a sound card takes it.
class MixerLoader : public ::testing::Test {
protected:
    void SetUp() override {
        audio::setNullPacing(audio::NullPacing::RealTime);
        ASSERT_TRUE(audio::initOutput(0, 44100));
    }
    void TearDown() override { audio::freeOutput(); }
};

} // namespace

// The counter sees what a real-time thread opens, and only that.
TEST_F(MixerLoader, FileAccessesAreCountedOnRealtimeThreadsOnly) {
    const std::string file = toneFile((scratch() / "count.wav").string(), 440.0, 0.5, 44100);
    const std::uint64_t before = audio::realtimeFileAccesses();
    EXPECT_GT(CAudioFileReader::probeDuration(file), 0.0);
    EXPECT_EQ(audio::realtimeFileAccesses(), before);
    std::thread([&] {
        const audio::RealtimeThreadScope realtime;
        EXPECT_GT(CAudioFileReader::probeDuration(file), 0.0);
    }).join();
    EXPECT_EQ(audio::realtimeFileAccesses(), before + 1);
}

// External audio (two segments on one lane, one on the other), a nature list and a voice
// list start after Play: the loader opens and reads their files, the mixer thread none.
TEST_F(MixerLoader, SegmentsStartingAfterPlayOpenNoFileOnTheMixerThread) {
    FileSession run;
    CMixerTestSession& session = run.session;
    const int external = session.addTrack(TypeTrack::ExternalAudio);
    run.addExternal(external, 0.3, 0.9);
    run.addExternal(external, 1.0, 1.6);
    run.addExternal(external, 1.8, 2.6);
    session.addSegment<CSegmentNatureBG>(session.addTrack(TypeTrack::Nature), 0.5, 2.5)
        .files.push_back({run.file});
    auto& voice =
        session.addSegment<CSegmentSuggestions>(session.addTrack(TypeTrack::Voice), 0.4, 2.8);
    voice.files = {{run.file}, {run.file}};
    voice.gap.setValue(0.0);
    CAudioMixer mixer;
    const std::uint64_t before = audio::realtimeFileAccesses();
    ASSERT_TRUE(mixer.startPlayback(session.params()));
    ASSERT_TRUE(waitUntil([&] { return mixer.getPlaybackPosition() > 2.7; }));
    const std::vector<CMixerBlockTime> times = mixer.takeBlockTimes();
    mixer.stopPlayback();
    EXPECT_EQ(audio::realtimeFileAccesses(), before);
    EXPECT_TRUE(session.errors.empty()) << (session.errors.empty() ? "" : session.errors[0]);
    EXPECT_FALSE(times.empty());
}

// A loader held up past a segment's start: the lane is silent for the frames it missed,
// they are counted, and the blocks go on meanwhile; once it is ready the segment plays and
// no block is late any more.
TEST_F(MixerLoader, ALateLoaderLeavesCountedSilenceAndNoBlockWaits) {
    FileSession run;
    CMixerTestSession& session = run.session;
    run.addExternal(session.addTrack(TypeTrack::ExternalAudio), 0.5, 3.0);
    CAudioMixer mixer;
    HeldLoader loader;
    ASSERT_TRUE(mixer.startPlayback(session.params()));
    loader.held.acquire();
    // The mixer renders on past the segment's start while its preparation waits.
    ASSERT_TRUE(waitUntil([&] { return mixer.getPlaybackPosition() > 1.2; }));
    const std::uint64_t lateWhileHeld = lateFramesOf(mixer.takeBlockTimes());
    loader.release.release();
    ASSERT_TRUE(waitUntil([&] { return mixer.getPlaybackPosition() > 2.5; }));
    const std::vector<CMixerBlockTime> after = mixer.takeBlockTimes();
    mixer.stopPlayback();
    // At least the 0.7 s from the segment's start until the position was read.
    EXPECT_GE(lateWhileHeld, 7u * 4410u);
    ASSERT_GE(after.size(), 4u);
    if (testsupport::kPlaybackKeepsTheClock) {
        for (std::size_t i = after.size() - 3; i < after.size(); ++i) {
            EXPECT_EQ(after[i].lateFrames, 0u) << i;
        }
    }
    EXPECT_TRUE(session.errors.empty());
}

// Play from a cursor in the middle of a long file: its first frames are there for the first
// block and the loader makes the rest (and scans the file's length) while it plays, so every
// frame the lane plays comes from the file, none is late.
TEST_F(MixerLoader, PlayInsideALongFileMissesNoFrame) {
    CMixerTestSession session;
    session.length = 60;
    const std::string file = toneFile((scratch() / "long-tone.wav").string(), 660.0, 60.0, 44100);
    auto& music =
        session.addSegment<CSegmentMusicExt>(session.addTrack(TypeTrack::ExternalAudio), 0.0, 60.0);
    music.path = file;
    music.trimEnd = 60.0;
    CAudioMixer mixer;
    ASSERT_TRUE(mixer.startPlayback(session.params(0.5)));
    const bool played = waitUntil([&] { return mixer.getPlaybackPosition() > 31.5; });
    const std::vector<CMixerBlockTime> times = mixer.takeBlockTimes();
    mixer.stopPlayback();
    ASSERT_TRUE(played);
    EXPECT_FALSE(times.empty());
    if (testsupport::kPlaybackKeepsTheClock) {
        EXPECT_EQ(lateFramesOf(times), 0u);
    }
    EXPECT_TRUE(session.errors.empty()) << (session.errors.empty() ? "" : session.errors[0]);
}

// The counters see what a thread marked real-time allocates, frees and opens, and only that.
TEST_F(MixerLoader, CountersSeeOnlyRealtimeThreads) {
    ASSERT_TRUE(rtcount::memoryCounted());
    const std::string path = (scratch() / "counted.txt").string();
    auto touch = [&] {
        auto made = std::make_unique<std::vector<int>>(100);
        if (FILE* file = std::fopen(path.c_str(), "w"))
            std::fclose(file);
        return made->size();
    };
    const Counts before;
    EXPECT_EQ(touch(), 100u);
    EXPECT_EQ(rtcount::allocations(), before.allocations);
    EXPECT_EQ(rtcount::opens(), before.opens);
    std::thread([&] {
        const audio::RealtimeThreadScope realtime;
        EXPECT_EQ(touch(), 100u);
    }).join();
    EXPECT_GE(rtcount::allocations(), before.allocations + 2);
    EXPECT_GE(rtcount::releases(), before.releases + 2);
    EXPECT_GE(rtcount::opens(), before.opens + 1);
}

// Every kind of segment starts after Play and most end before the session does: a second
// music segment on the track's other lane and a third back on the first (each composing new
// phrases as it plays), a voice list of
// two files, a nature list, external audio, noise, breathwork and a tone with its brainwave
// and bilateral blocks and a random walk. The mixer thread allocates, frees and opens
// nothing from its start to its end.
TEST_F(MixerLoader, SegmentsStartingAfterPlayAllocateAndOpenNothingOnTheMixerThread) {
    DataFolder data;
    const std::string tone =
        toneFile((scratch() / "realtime-tone.wav").string(), 550.0, 2.0, 44100);
    writePrompts(tone);
    CMixerTestSession session;
    session.length = 8;
    CSegmentTone& modulated = session.addTone(session.addTrack(TypeTrack::Tone), 0.3, 4.5, 300.0);
    modulated.brainwaves.enabled = true;
    modulated.bilateral.enabled = true;
    modulated.volume.setMode(TypePropertyMode::AutoGraph);
    const int noise = session.addTrack(TypeTrack::Noise);
    session.addSegment<CSegmentNoise>(noise, 0.4, 1.5);
    session.addSegment<CSegmentNoise>(noise, 1.7, 4.0);
    session.addSegment<CSegmentBreathwork>(session.addTrack(TypeTrack::Breathwork), 0.5, 3.5);
    // Phrases of a bar at the fastest tempo, so that the composer begins new ones while the
    // segments play, in each way a pattern moves on.
    const int music = session.addTrack(TypeTrack::Music);
    for (const auto& [from, to, pattern] :
         {std::tuple{0.6, 3.6, 0}, std::tuple{3.8, 6.4, 2}, std::tuple{6.6, 7.8, 3}}) {
        auto& piece = session.addSegment<CSegmentMusic>(music, from, to);
        piece.phraseLength = 0;
        piece.patternMode = pattern;
        piece.tempo.setValue(200.0);
        ASSERT_TRUE(piece.generateMusic());
    }
    auto& nature =
        session.addSegment<CSegmentNatureBG>(session.addTrack(TypeTrack::Nature), 0.7, 4.0);
    nature.files = {{tone}, {tone}};
    auto& external =
        session.addSegment<CSegmentMusicExt>(session.addTrack(TypeTrack::ExternalAudio), 0.8, 3.0);
    external.path = tone;
    external.trimEnd = 2.0;
    external.playMode = 1;
    auto& voice =
        session.addSegment<CSegmentSuggestions>(session.addTrack(TypeTrack::Voice), 0.9, 4.2);
    voice.files = {{tone}, {tone}};
    voice.gap.setValue(0.0);

    CAudioMixer mixer;
    const Counts before;
    ASSERT_TRUE(mixer.startPlayback(session.params()));
    const bool reached = waitUntil([&] { return mixer.getPlaybackPosition() >= 7.9; });
    const std::vector<CMixerBlockTime> times = mixer.takeBlockTimes();
    mixer.stopPlayback();
    const Counts after;
    ASSERT_TRUE(reached);
    EXPECT_TRUE(session.errors.empty()) << (session.errors.empty() ? "" : session.errors[0]);
    EXPECT_FALSE(times.empty());
    EXPECT_EQ(after.allocations - before.allocations, 0u);
    EXPECT_EQ(after.releases - before.releases, 0u);
    EXPECT_EQ(after.opens - before.opens, 0u);
    EXPECT_EQ(after.accesses - before.accesses, 0u);
}

// The longest run of exactly silent samples, and where it starts.
struct Silence {
    std::size_t length = 0;
    std::size_t at = 0;
};
Silence longestSilence(const std::vector<float>& samples) {
    Silence longest;
    std::size_t run = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        run = samples[i] == 0.0f ? run + 1 : 0;
        if (run > longest.length)
            longest = {run, i + 1 - run};
    }
    return longest;
}

// On the sound server, what its sink's monitor hears of a session whose segments start while
// it plays: a tone throughout, external audio of an MP3 from the middle of a minute-long
// file, a voice list of an MP3 and a WAV, a nature list and two music segments. The sound
// never stops, no block comes late and no frame of a file is missing.
TEST(MixerOnTheServer, SegmentsStartingWhilePlayingLeaveNoGapAtTheMonitor) {
    audio::DeviceInfo device;
    if (std::getenv("PULSE_SERVER") == nullptr || !audio::getOutputDeviceInfo(1, device)) {
        GTEST_SKIP() << "needs the private sound server of ./test.sh";
    }
    DataFolder data;
    const std::string minute = testsupport::makeFixture(
        "minute.mp3", testsupport::toneGraph(44100, 2, 60.0, 330.0, 495.0, 0.3),
        {"-c:a", "libmp3lame", "-b:a", "128k"});
    const std::string spoken = testsupport::makeFixture(
        "spoken.mp3", testsupport::toneGraph(44100, 1, 20.0, 600.0, 0.0, 0.3),
        {"-c:a", "libmp3lame", "-b:a", "64k"});
    ASSERT_FALSE(minute.empty() || spoken.empty());
    const std::string tone =
        toneFile((scratch() / "server-tone.wav").string(), 550.0, 3.0, 44100, 0.2);
    CMixerTestSession session;
    session.length = 12;
    session.addTone(session.addTrack(TypeTrack::Tone), 0.0, 12.0, 220.0);
    const int music = session.addTrack(TypeTrack::Music);
    for (auto [from, to] : {std::pair{1.0, 5.0}, std::pair{6.0, 11.0}}) {
        session.addSegment<CSegmentMusic>(music, from, to).fadeInSeconds = 1.0;
    }
    auto& external =
        session.addSegment<CSegmentMusicExt>(session.addTrack(TypeTrack::ExternalAudio), 3.0, 12.0);
    external.path = minute;
    external.trimStart = 30.0;
    external.trimEnd = 60.0;
    external.fadeInSeconds = 1.0;
    auto& voice =
        session.addSegment<CSegmentSuggestions>(session.addTrack(TypeTrack::Voice), 5.0, 11.0);
    voice.files = {{spoken}, {tone}};
    voice.fadeInSeconds = 1.0;
    auto& nature =
        session.addSegment<CSegmentNatureBG>(session.addTrack(TypeTrack::Nature), 7.0, 12.0);
    nature.files = {{tone}, {spoken}};
    nature.fadeInSeconds = 1.0;

    testsupport::PrivateSink sink("segments");
    ASSERT_TRUE(sink.loaded());
    testsupport::MonitorCapture monitor;
    ASSERT_TRUE(monitor.start(sink.monitor()));
    ASSERT_TRUE(testsupport::openOutputByName(sink.name(), 44100));
    CAudioMixer mixer;
    ASSERT_TRUE(mixer.startPlayback(session.params()));
    const auto started = testsupport::MonitorCapture::Clock::now();
    // The server asks for its first request before the first block is made: that silence
    // comes before the first sound.
    const bool begun = waitUntil([&] { return mixer.getPlaybackPosition() > 0.8; });
    const std::uint64_t paddedAtFirst = mixer.getPaddedFrames();
    const bool played = waitUntil([&] { return mixer.getPlaybackPosition() > 11.5; });
    const auto ended = testsupport::MonitorCapture::Clock::now();
    const std::vector<CMixerBlockTime> times = mixer.takeBlockTimes();
    const std::uint64_t paddedInAll = mixer.getPaddedFrames();
    const std::uint64_t padded = paddedInAll - paddedAtFirst;
    mixer.stopPlayback();
    audio::freeOutput();
    ASSERT_TRUE(begun && played);
    EXPECT_TRUE(session.errors.empty()) << (session.errors.empty() ? "" : session.errors[0]);
    if (!testsupport::kPlaybackKeepsTheClock)
        return;
    EXPECT_EQ(lateFramesOf(times), 0u);
    EXPECT_EQ(padded, 0u);
    // From the first sound until half a second before the end; every segment starts in it.
    std::vector<float> heard = monitor.between(started, ended - std::chrono::milliseconds(500));
    const auto first = std::find_if(heard.begin(), heard.end(), [](float v) { return v != 0.0f; });
    heard.erase(heard.begin(), first);
    ASSERT_GT(heard.size(), 44100u * 9);
    const Silence silence = longestSilence(heard);
    // Where a silence came from: padding is the stream's ring running dry, a long fill the
    // mixer's own block; with neither, the sound server or the capture missed its turn.
    CMixerBlockTime longest;
    for (const CMixerBlockTime& time : times) {
        longest.fill = std::max(longest.fill, time.fill);
        longest.render = std::max(longest.render, time.render);
        longest.renderProcessor = std::max(longest.renderProcessor, time.renderProcessor);
    }
    EXPECT_LT(silence.length, 44u)
        << "silence " << silence.at / 44100.0 << " s after the first sound; frames padded "
        << paddedInAll << " in all; longest fill " << longest.fill * 1000 << " ms, render "
        << longest.render * 1000 << " ms (" << longest.renderProcessor * 1000
        << " ms of processor time)";
}
