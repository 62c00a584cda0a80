// A music segment shaped on the real program: a tempo typed during playback is heard at
// once, a new pattern is composed and saved, and a picked instrument sounds.
#include "shell/tests/display/ProgramScreen.h"

#include "core/base/Registry.h"
#include "core/model/Archive.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentMusic.h"
#include "core/model/TrackTypes.h"
#include "platform/settings/SettingsStore.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/Signal.h"
#include "testsupport/engine/MonitorCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace programrun;

namespace {

using Clock = std::chrono::steady_clock;

// Places on the maximised window at scale 1, in the properties column.
constexpr int kMusicRowY = 0; // filled below from the screen
constexpr int kTabsY = 0;
constexpr int kOrchestraTabX = 0, kCompositionTabX = 0, kPerformanceTabX = 0;
constexpr int kTempoBoxX = 0, kTempoBoxY = 0;
constexpr int kPatternListX = 0, kPatternListY = 0;
constexpr int kFirstInstrumentX = 0, kFirstInstrumentY = 0;

const Shot::Rgb kRowGrey{60, 60, 60};

struct Studio {
    fs::path folder;
    fs::path data;
    fs::path config;
    pid_t program = -1;
    unsigned long window = 0;

    bool xdotool(const std::vector<std::string>& arguments) const {
        return programrun::xdotool(folder, arguments);
    }
    bool click(int x, int y) const {
        return xdotool(
            {"mousemove", std::to_string(x), std::to_string(y), "click", "1", "sleep", "0.2"});
    }
    bool keys(const std::vector<std::string>& steps) const {
        std::vector<std::string> all = {"windowfocus", "--sync", std::to_string(window)};
        all.insert(all.end(), steps.begin(), steps.end());
        return xdotool(all);
    }
    std::string errors() const { return readText(folder / "err.txt"); }
};

std::vector<std::uint8_t> savedPiece(const fs::path& file, int& pattern) {
    COrvenDoc doc;
    if (!doc.OnOpenDocument(file.string()))
        return {};
    CSegments& segments = doc.tracks.getTrack(TypeTrack::Music).segments;
    if (segments.getCount() != 1)
        return {};
    auto& music = static_cast<CSegmentMusic&>(*segments.getSegment(0));
    pattern = music.patternMode;
    CArchive ar;
    music.composition.serialize(ar, 7009);
    return ar.bytes();
}

double onsetsPerSecond(const std::vector<float>& mono, unsigned rate) {
    const double seconds = static_cast<double>(mono.size()) / rate;
    return seconds > 0 ? testsupport::onsetTimes(mono, rate).size() / seconds : 0.0;
}

bool waitForFileChange(const fs::path& file, fs::file_time_type before) {
    const auto end = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < end) {
        std::error_code error;
        if (fs::exists(file, error) && fs::last_write_time(file, error) != before)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace

TEST(MusicPanelProgramTest, TempoActsLiveAPatternRecomposesAndAnInstrumentSounds) {
    if (!std::getenv("DISPLAY") || !std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the X server and the sound server of test.sh";
    Studio studio;
    studio.folder = testsupport::freshFolder("music-panel-program");
    studio.data = studio.folder / "data";
    studio.config = studio.folder / "config";
    const fs::path saved = studio.folder / "Music.orv";
    std::vector<std::string> env = programEnvironment(studio.data);
    usePrivateSettings(env, studio.config);
    // 22 050 Hz, the program's own advice when a build plays too slowly (sanitizers).
    platform::settings::Store(studio.config / "tavrinoch" / "orven-studio-7.conf")
        .write(kRegistryKeyPath, "OptionsQualityType", "1");
    testsupport::MonitorCapture monitor;
    ASSERT_TRUE(monitor.start()) << "the default sink's monitor";

    studio.program =
        spawn({ORVEN_STUDIO_PROGRAM}, env, studio.folder / "out.txt", studio.folder / "err.txt");
    ASSERT_GT(studio.program, 0);
    studio.window = findWindow("Untitled - ORVEN Studio", 20, studio.folder);
    ASSERT_NE(studio.window, 0u) << studio.errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // A drag across the Music row makes a segment and shows its panel.
    constexpr int kColumn = 800;
    const Shot rows = grabWhen(studio.folder, [](const Shot& s) {
        int runs = 0;
        for (int y = 61; y < 700; ++y)
            runs += s.at(kColumn, y) == kRowGrey && !(s.at(kColumn, y - 1) == kRowGrey);
        return runs == 7;
    });
    int musicTop = -1, runs = 0;
    for (int y = 61; y < 700 && musicTop < 0; ++y) {
        if (rows.at(kColumn, y) == kRowGrey && !(rows.at(kColumn, y - 1) == kRowGrey) &&
            runs++ == TypeTrack::Music)
            musicTop = y;
    }
    ASSERT_GT(musicTop, 0);
    const int musicY = musicTop + 20;
    ASSERT_TRUE(studio.xdotool({"mousemove",
                                "400",
                                std::to_string(musicY),
                                "mousedown",
                                "1",
                                "sleep",
                                "0.1",
                                "mousemove",
                                "900",
                                std::to_string(musicY),
                                "sleep",
                                "0.1",
                                "mousemove",
                                "1400",
                                std::to_string(musicY),
                                "sleep",
                                "0.1",
                                "mouseup",
                                "1",
                                "sleep",
                                "0.5"}));

    // Step 4: playing at Tempo 30, then 120 typed into the Performance page's box.
    ASSERT_TRUE(studio.click(kPerformanceTabX, kTabsY));
    ASSERT_TRUE(studio.keys({"key", "p"}));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto slowFrom = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(16));
    const auto slowTo = Clock::now();
    ASSERT_TRUE(studio.click(kTempoBoxX, kTempoBoxY));
    ASSERT_TRUE(studio.xdotool({"key", "ctrl+a", "type", "120"}));
    ASSERT_TRUE(studio.xdotool({"key", "Return"}));
    const auto fastFrom = Clock::now() + std::chrono::milliseconds(500);
    std::this_thread::sleep_for(std::chrono::seconds(16));
    const auto fastTo = Clock::now();
    const std::vector<float> slow = monitor.between(slowFrom, slowTo);
    const std::vector<float> fast = monitor.between(fastFrom, fastTo);
    ASSERT_GT(slow.size(), 10u * monitor.rate());
    ASSERT_GT(fast.size(), 10u * monitor.rate());
    const double slowRate = onsetsPerSecond(slow, monitor.rate());
    const double fastRate = onsetsPerSecond(fast, monitor.rate());
    EXPECT_GT(slowRate, 0.0);
    EXPECT_GE(fastRate, 2 * slowRate) << slowRate << " onsets/s before, " << fastRate << " after";
    // Without a restart the sound never broke off for the recomposition's stop.
    EXPECT_GT(testsupport::rms(testsupport::slice(fast, 0, monitor.rate() / 2)), 1e-4);
    ASSERT_TRUE(studio.keys({"key", "p"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // Saved once as it is.
    ASSERT_TRUE(studio.keys({"key", "ctrl+s"}));
    const unsigned long chooser = findWindow("Save As", 10, studio.folder);
    ASSERT_NE(chooser, 0u) << studio.errors();
    ASSERT_TRUE(studio.xdotool({"windowfocus", "--sync", std::to_string(chooser), "key", "ctrl+a",
                                "type", saved.string()}));
    ASSERT_TRUE(studio.xdotool({"key", "Return"}));
    ASSERT_TRUE(waitForFileChange(saved, {}));
    ASSERT_NE(findWindow("Music - ORVEN Studio", 10, studio.folder), 0u);
    int pattern = -1;
    const std::vector<std::uint8_t> before = savedPiece(saved, pattern);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(pattern, 0);

    // Step 5: Pattern "Random"; 600 ms later the save holds a new piece of that pattern.
    ASSERT_TRUE(studio.click(kCompositionTabX, kTabsY));
    ASSERT_TRUE(studio.click(kPatternListX, kPatternListY));
    ASSERT_TRUE(studio.xdotool({"key", "End", "key", "Return"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const fs::file_time_type first = fs::last_write_time(saved);
    ASSERT_TRUE(studio.keys({"key", "ctrl+s"}));
    ASSERT_TRUE(waitForFileChange(saved, first));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<std::uint8_t> after = savedPiece(saved, pattern);
    EXPECT_EQ(pattern, 3);
    EXPECT_FALSE(after.empty());
    EXPECT_NE(after, before) << "recomposed";

    // An instrument clicked while stopped sounds at the monitor within 0.3 s.
    ASSERT_TRUE(studio.click(kOrchestraTabX, kTabsY));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(studio.xdotool(
        {"mousemove", std::to_string(kFirstInstrumentX), std::to_string(kFirstInstrumentY)}));
    const auto clicked = Clock::now();
    ASSERT_TRUE(studio.xdotool({"click", "1"}));
    const double heard = monitor.firstSoundAfter(clicked, 0.01f, 5.0);
    EXPECT_GE(heard, 0.0) << "the instrument sounded";
    EXPECT_LT(heard, 0.3);

    ASSERT_TRUE(sendDeleteWindow(studio.window));
    EXPECT_EQ(waitForExit(studio.program, 20000), 0) << studio.errors();
    EXPECT_EQ(studio.errors().find("Sanitizer"), std::string::npos) << studio.errors();
}
