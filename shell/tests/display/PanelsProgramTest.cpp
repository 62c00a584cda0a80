// A segment edited in the properties column of the real program while it plays: the
// monitor of the test's null sink hears each change, and the saved file keeps it.
#include "core/base/Registry.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentTone.h"
#include "core/model/TrackTypes.h"
#include "platform/settings/SettingsStore.h"
#include "shell/tests/display/ProgramScreen.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace programrun;

namespace {

const Shot::Rgb kRowGrey{60, 60, 60};

// The properties column at scale 1 on the 1920-pixel screen: the header panel's kind name
// and Volume box, and the tone panel's Carrier box below the tabs.
constexpr int kPanelLeft = 1570, kPanelTop = 60;
constexpr int kKindLeft = 1570, kKindTop = 76, kKindRight = 1630, kKindBottom = 96;
constexpr int kVolumeBoxX = 1683, kVolumeBoxY = 232;
constexpr int kCarrierBoxX = 1688, kCarrierBoxY = 351;

int lightPixels(const Shot& s, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += s.at(x, y).r > 150 && s.at(x, y).g > 150;
    return n;
}

// The top of the first run of the row fill down a column, and the row pitch.
bool findRows(const Shot& screen, int x, int& top, int& pitch) {
    std::vector<int> starts;
    for (int y = 60; y < 700; ++y)
        if (screen.at(x, y) == kRowGrey && !(screen.at(x, y - 1) == kRowGrey))
            starts.push_back(y);
    if (starts.size() != 7)
        return false;
    top = starts[0];
    pitch = starts[1] - starts[0];
    return true;
}

// Seconds of the default null sink's monitor, mono.
std::vector<float> recordMonitor(const fs::path& folder, int seconds) {
    const fs::path recorded = folder / "monitor.raw";
    const pid_t recorder =
        spawn({"timeout", std::to_string(seconds), "parec", "-d", "orven_null.monitor", "--raw",
               "--format=float32le", "--channels=1", "--rate=44100", "--latency-msec=20"},
              currentEnvironment(), recorded, folder / "parec-err.txt");
    if (recorder <= 0)
        return {};
    waitForExit(recorder, (seconds + 5) * 1000);
    const std::string bytes = readText(recorded);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// The last second of a recording, where parec's start no longer shows.
std::vector<double> lastSecond(const std::vector<float>& samples) {
    const std::size_t n = std::min<std::size_t>(samples.size(), 44100);
    return {samples.end() - static_cast<std::ptrdiff_t>(n), samples.end()};
}

bool playbackRuns(const fs::path& folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (runToEnd({"pactl", "list", "short", "sink-inputs"}, folder) == 0 &&
            !readText(folder / "run-out.txt").empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace

TEST(PanelsProgramTest, ToneRowsEditedDuringPlaybackAreHeardAndSaved) {
    if (!std::getenv("DISPLAY") || !std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the X server and the sound server of test.sh";
    const fs::path folder = testsupport::freshFolder("panels-program");
    const fs::path saved = folder / "sessions" / "Edited.orv";
    fs::create_directories(saved.parent_path());
    std::vector<std::string> env = programEnvironment(folder / "data");
    usePrivateSettings(env, folder / "config");
    const pid_t studio = spawn({ORVEN_STUDIO_PROGRAM}, env, folder / "out.txt", folder / "err.txt");
    ASSERT_GT(studio, 0);
    const unsigned long window = findWindow("Untitled - ORVEN Studio", 20, folder);
    ASSERT_NE(window, 0u) << readText(folder / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(xdotool(folder, {"mousemove", "1000", "1000"}));

    int paneTop = 0, pitch = 0;
    Shot screen = grabWhen(folder, [&](const Shot& s) { return findRows(s, 800, paneTop, pitch); });
    ASSERT_TRUE(findRows(screen, 800, paneTop, pitch));
    const Shot empty = screen;

    // 1. A drag on the Tone row makes a segment, and the properties column shows it.
    const int toneY = paneTop + TypeTrack::Tone * pitch + pitch / 2;
    ASSERT_TRUE(xdotool(folder, {"mousemove",
                                 "600",
                                 std::to_string(toneY),
                                 "mousedown",
                                 "1",
                                 "sleep",
                                 "0.1",
                                 "mousemove",
                                 "700",
                                 std::to_string(toneY),
                                 "sleep",
                                 "0.1",
                                 "mousemove",
                                 "800",
                                 std::to_string(toneY),
                                 "sleep",
                                 "0.1",
                                 "mouseup",
                                 "1",
                                 "sleep",
                                 "0.3",
                                 "mousemove",
                                 "1000",
                                 "1000"}));
    const auto paneChanged = [&](const Shot& s) {
        int changed = 0;
        for (int y = kPanelTop; y < kPanelTop + 300; ++y)
            for (int x = kPanelLeft; x < 1910; ++x)
                changed += !(s.at(x, y) == empty.at(x, y));
        return changed > 2000;
    };
    screen = grabWhen(folder, paneChanged);
    ASSERT_TRUE(paneChanged(screen)) << "the tone panel shows";
    EXPECT_EQ(lightPixels(empty, kKindLeft, kKindTop, kKindRight, kKindBottom), 0);
    EXPECT_GT(lightPixels(screen, kKindLeft, kKindTop, kKindRight, kKindBottom), 20)
        << "the kind's name in the header";

    // 2. Playing the tone: 240 Hz; a Carrier of 440 typed meanwhile is heard at once.
    ASSERT_TRUE(xdotool(folder, {"windowfocus", "--sync", std::to_string(window), "key", "p"}));
    ASSERT_TRUE(playbackRuns(folder));
    std::vector<float> heard = recordMonitor(folder, 4);
    ASSERT_GT(heard.size(), 44100u);
    EXPECT_NEAR(testsupport::tonePeakFrequency(lastSecond(heard), 220, 260), 240, 1);

    // "type" takes every word after it as text, so it ends its own call.
    const auto typeInto = [&](int x, int y, const std::string& text) {
        return xdotool(folder, {"mousemove", std::to_string(x), std::to_string(y), "click", "1",
                                "sleep", "0.2", "key", "End", "BackSpace", "BackSpace", "BackSpace",
                                "BackSpace", "BackSpace"}) &&
               xdotool(folder, {"type", text}) &&
               xdotool(folder, {"key", "Return", "sleep", "0.2", "mousemove", "1000", "1000"});
    };
    ASSERT_TRUE(typeInto(kCarrierBoxX, kCarrierBoxY, "440"));
    ASSERT_TRUE(playbackRuns(folder)) << "the edit keeps the session playing";
    heard = recordMonitor(folder, 4);
    ASSERT_GT(heard.size(), 44100u);
    EXPECT_NEAR(testsupport::tonePeakFrequency(lastSecond(heard), 420, 460), 440, 1);
    EXPECT_GT(testsupport::toneAmplitude(lastSecond(heard), 440),
              10 * testsupport::toneAmplitude(lastSecond(heard), 240));
    const double levelBefore = testsupport::rms(lastSecond(heard));

    // 3. Volume 50 -> 10 during playback: 14 dB less.
    ASSERT_TRUE(typeInto(kVolumeBoxX, kVolumeBoxY, "10"));
    ASSERT_TRUE(playbackRuns(folder)) << "the edit keeps the session playing";
    heard = recordMonitor(folder, 4);
    ASSERT_GT(heard.size(), 44100u);
    EXPECT_NEAR(testsupport::toDb(testsupport::rms(lastSecond(heard)) / levelBefore), -14, 1.5);

    // 4. S stops; Ctrl+S saves through the chooser.
    ASSERT_TRUE(xdotool(folder, {"windowfocus", "--sync", std::to_string(window), "key", "s",
                                 "sleep", "0.3", "key", "ctrl+s"}));
    const unsigned long chooser = findWindow("Save As", 10, folder);
    ASSERT_NE(chooser, 0u) << readText(folder / "err.txt");
    ASSERT_TRUE(xdotool(folder, {"windowfocus", "--sync", std::to_string(chooser), "sleep", "0.3",
                                 "key", "ctrl+a", "type", "--delay", "20", saved.string()}));
    ASSERT_TRUE(xdotool(folder, {"key", "Return"}));
    ASSERT_NE(findWindow("Edited - ORVEN Studio", 10, folder), 0u) << readText(folder / "err.txt");
    ASSERT_TRUE(sendDeleteWindow(window));
    EXPECT_EQ(waitForExit(studio, 20000), 0) << readText(folder / "err.txt");
    EXPECT_EQ(readText(folder / "err.txt").find("Sanitizer"), std::string::npos)
        << readText(folder / "err.txt");

    COrvenDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(saved.string()));
    const CSegments& segments = doc.tracks.getTrack(TypeTrack::Tone).segments;
    ASSERT_EQ(segments.getCount(), 1);
    const auto* tone = dynamic_cast<const CSegmentTone*>(segments.getSegment(0));
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->carrier.getValue(), 440);
    EXPECT_EQ(tone->volume.getValue(), 10);
}
