// A music segment shaped on the real program: a picked instrument sounds, Ctrl+S still saves
// after that click in the list, a new pattern is composed and saved, and a faster tempo
// typed during playback is heard.
#include "shell/tests/display/ProgramScreen.h"

#include "core/base/Registry.h"
#include "core/model/Archive.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentMusic.h"
#include "core/model/TrackTypes.h"
#include "testsupport/AudioFiles.h"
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
constexpr int kSaveButtonX = 100, kToolbarY = 26;
constexpr int kMusicRowY = 164;
constexpr int kTabsY = 704;
constexpr int kOrchestraTabX = 1604, kCompositionTabX = 1694, kPerformanceTabX = 1793;
constexpr int kPatternListX = 1795, kPatternListY = 387;
constexpr int kFirstInstrumentX = 1609, kFirstInstrumentY = 434;
// The Performance page's value boxes, one row every 34 pixels from Harmony's.
constexpr int kLevelBoxX = 1712, kHarmonyBoxY = 389, kLevelPitch = 34;
enum PerformanceRow { kPercussions = 2, kDrums = 3, kAmbience = 4, kTempo = 6 };
constexpr int kPlayX = 173, kStopX = 207, kTransportY = 1050;
// The segment's Sound and Effects tabs and the Reverb box on the Effects page.
constexpr int kSoundTabX = 1594, kEffectsTabX = 1658, kSegmentTabsY = 310;
constexpr int kReverbBoxX = 1703, kReverbBoxY = 382;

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
    // Keys to the main window once it has the keyboard.
    bool keys(const std::vector<std::string>& steps) const { return sendTo(window, steps); }
    std::string errors() const { return readText(folder / "err.txt"); }
    // Types a value into the box at (x, y) and commits it with Enter.
    bool typeInto(int x, int y, const std::string& value) const {
        return xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1", "sleep",
                        "0.3"}) &&
               xdotool({"key", "ctrl+a", "sleep", "0.2"}) &&
               xdotool({"type", "--delay", "50", value}) &&
               xdotool({"sleep", "0.2", "key", "Return", "sleep", "0.3"});
    }
    bool typeLevel(int row, const std::string& value) const {
        return typeInto(kLevelBoxX, kHarmonyBoxY + row * kLevelPitch, value);
    }
};

int onsetsIn(testsupport::MonitorCapture& monitor, Clock::time_point from, double seconds) {
    const auto to =
        from + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::this_thread::sleep_until(to + std::chrono::milliseconds(500));
    return static_cast<int>(
        testsupport::onsetTimes(monitor.between(from, to), monitor.rate()).size());
}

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

TEST(MusicPanelProgramTest, AnInstrumentSoundsAndAPatternRecomposes) {
    if (!std::getenv("DISPLAY") || !std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the X server and the sound server of test.sh";
    Studio studio;
    studio.folder = testsupport::freshFolder("music-panel-program");
    studio.data = studio.folder / "data";
    studio.config = studio.folder / "config";
    const fs::path saved = studio.folder / "Music.orv";
    std::vector<std::string> env = programEnvironment(studio.data);
    usePrivateSettings(env, studio.config);
    // The studio plays on a null sink of the test's own (its default output is the server's
    // default sink, which PULSE_SINK names), so that only its own notes are counted.
    testsupport::PrivateSink sink("music-panel-program");
    ASSERT_TRUE(sink.loaded());
    std::erase_if(env, [](const std::string& e) { return e.rfind("PULSE_SINK=", 0) == 0; });
    env.push_back("PULSE_SINK=" + sink.name());
    testsupport::MonitorCapture monitor;
    ASSERT_TRUE(monitor.start(sink.monitor())) << "the private sink's monitor";

    studio.program =
        spawn({ORVEN_STUDIO_PROGRAM}, env, studio.folder / "out.txt", studio.folder / "err.txt");
    ASSERT_GT(studio.program, 0);
    studio.window = findWindow("Untitled - ORVEN Studio", 20, studio.folder);
    ASSERT_NE(studio.window, 0u) << studio.errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // A drag across the Music row makes a segment and shows its panel.
    const int musicY = kMusicRowY;
    ASSERT_TRUE(desktop().drag({{400, musicY}, {900, musicY}, {1400, musicY}}));

    // An instrument clicked while stopped sounds at the monitor (how soon is the music panel
    // benchmark's figure: a loaded machine delays it by any amount).
    ASSERT_TRUE(studio.click(kOrchestraTabX, kTabsY));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(studio.xdotool(
        {"mousemove", std::to_string(kFirstInstrumentX), std::to_string(kFirstInstrumentY)}));
    const auto clicked = Clock::now();
    ASSERT_TRUE(studio.xdotool({"click", "1"}));
    const double heard = monitor.firstSoundAfter(clicked, 0.01f, 5.0);
    EXPECT_GE(heard, 0.0) << "the instrument sounded";

    // Saved once as it is, by the main window's key with the focus still in the list.
    ASSERT_TRUE(studio.xdotool({"key", "ctrl+s"}));
    const unsigned long chooser = findWindow("Save As", 10, studio.folder);
    ASSERT_NE(chooser, 0u) << studio.errors();
    ASSERT_TRUE(sendTo(chooser, {"key", "ctrl+a", "type", saved.string()}));
    ASSERT_TRUE(studio.xdotool({"key", "Return"}));
    ASSERT_TRUE(waitForFileChange(saved, {}));
    ASSERT_NE(findWindow("Music - ORVEN Studio", 10, studio.folder), 0u);
    int pattern = -1;
    const std::vector<std::uint8_t> before = savedPiece(saved, pattern);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(pattern, 0);

    // Pattern "Random"; 600 ms later the save holds a new piece of that pattern.
    ASSERT_TRUE(studio.click(kCompositionTabX, kTabsY));
    ASSERT_TRUE(studio.click(kPatternListX, kPatternListY));
    ASSERT_TRUE(studio.xdotool({"key", "End", "key", "Return"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const fs::file_time_type first = fs::last_write_time(saved);
    ASSERT_TRUE(studio.click(kSaveButtonX, kToolbarY));
    ASSERT_TRUE(waitForFileChange(saved, first));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<std::uint8_t> after = savedPiece(saved, pattern);
    EXPECT_EQ(pattern, 3);
    EXPECT_FALSE(after.empty());
    EXPECT_NE(after, before) << "recomposed";

    // Tempo 120 typed during playback: the note onsets come faster than at the default 30.
    // Drums and percussions at full level, without ambience, give the
    // onsets that a count can find; it finds about 2.3 to 2.8 times as many at four times
    // the tempo, as hits that overlap count once. Without reverb the Debug build keeps up on
    // a loaded machine.
    ASSERT_TRUE(studio.click(kEffectsTabX, kSegmentTabsY));
    ASSERT_TRUE(studio.typeInto(kReverbBoxX, kReverbBoxY, "0"));
    ASSERT_TRUE(studio.click(kSoundTabX, kSegmentTabsY));
    ASSERT_TRUE(studio.click(kPerformanceTabX, kTabsY));
    ASSERT_TRUE(studio.typeLevel(kPercussions, "100"));
    ASSERT_TRUE(studio.typeLevel(kDrums, "100"));
    ASSERT_TRUE(studio.typeLevel(kAmbience, "0"));
    ASSERT_TRUE(studio.click(kPlayX, kTransportY));
    std::this_thread::sleep_for(std::chrono::seconds(1));

    constexpr double kWindowSeconds = 20;
    const int slow = onsetsIn(monitor, Clock::now(), kWindowSeconds);
    ASSERT_TRUE(studio.typeLevel(kTempo, "120"));
    const int fast = onsetsIn(monitor, Clock::now(), kWindowSeconds);
    EXPECT_GE(slow, 5) << "onsets at tempo 30";
    EXPECT_GE(fast, 1.6 * slow) << slow << " onsets at tempo 30, " << fast << " at 120";
    EXPECT_FALSE(windowShown(kBoxTitle))
        << "no message box (Playback Overload) stopped the playback";
    ASSERT_TRUE(studio.click(kStopX, kTransportY));
    const fs::file_time_type levelsBefore = fs::last_write_time(saved);
    ASSERT_TRUE(studio.xdotool({"key", "ctrl+s"}));
    ASSERT_TRUE(waitForFileChange(saved, levelsBefore)) << "the levels saved before closing";

    ASSERT_TRUE(sendDeleteWindow(studio.window));
    EXPECT_EQ(waitForExit(studio.program, 20000), 0) << studio.errors();
    EXPECT_EQ(studio.errors().find("Sanitizer"), std::string::npos) << studio.errors();
}
