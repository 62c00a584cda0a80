// A segment edited in the properties column of the real program while it plays: the
// monitor of the test's null sink hears each change, and the saved file keeps it.
#include "core/base/Registry.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentTone.h"
#include "core/model/TrackTypes.h"
#include "platform/settings/SettingsStore.h"
#include "shell/tests/display/ProgramScreen.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/Signal.h"
#include "testsupport/engine/MonitorCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace programrun;

namespace {

const Shot::Rgb kPanelsProgramRowGrey{60, 60, 60};

// The properties column at scale 1 on the 1920-pixel screen: the header panel's kind name
// and Volume box, and the tone panel's Carrier box below the tabs.
constexpr int kPanelLeft = 1570, kPanelTop = 60;
constexpr int kKindLeft = 1570, kKindTop = 76, kKindRight = 1630, kKindBottom = 96;
constexpr int kVolumeBoxX = 1683, kVolumeBoxY = 232;
constexpr int kCarrierBoxX = 1688, kCarrierBoxY = 351;
// The Carrier slider's track, the header's buttons and the tone panel's Overtones label.
constexpr int kCarrierSliderLeft = 1740, kCarrierSliderRight = 1860;
constexpr int kPresetsX = 1730, kResetX = 1804, kButtonsY = 86;
constexpr int kOvertonesLabelX = 1600, kOvertonesLabelY = 387;
// Header and tone panel together, for comparing two runs.
constexpr int kColumnLeft = 1565, kColumnTop = 60, kColumnRight = 1915, kColumnBottom = 375;
constexpr int kRate = 44100;

struct Box {
    int left, top, right, bottom;
};
// Controls that playback disables: Presets, Reset, Help, From, To, fade In and Out.
const Box kLockedWhilePlaying[] = {
    {1702, 75, 1762, 98},   {1776, 75, 1836, 98},   {1848, 75, 1908, 98},  {1700, 128, 1772, 151},
    {1835, 128, 1907, 151}, {1700, 164, 1772, 187}, {1835, 164, 1907, 187}};
// The Carrier value box, which stays live.
const Box kCarrierBox{1664, 340, 1714, 362};

int brightPixels(const Shot& s, const Box& box) {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const Shot::Rgb c = s.at(x, y);
            n += std::min({c.r, c.g, c.b}) > 180;
        }
    return n;
}

int differingPixels(const Shot& a, const Shot& b) {
    int n = 0;
    for (int y = kColumnTop; y < kColumnBottom; ++y)
        for (int x = kColumnLeft; x < kColumnRight; ++x)
            n += !(a.at(x, y) == b.at(x, y));
    return n;
}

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
        if (screen.at(x, y) == kPanelsProgramRowGrey &&
            !(screen.at(x, y - 1) == kPanelsProgramRowGrey))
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

// The default null sink's monitor recorded in the background, stereo; its file grows as
// the sound comes, so its length marks when something was done.
class MonitorRecording {
public:
    MonitorRecording(const fs::path& folder, int seconds, const std::string& name)
        : file_(folder / (name + ".raw")), seconds_(seconds) {
        pid_ =
            spawn({"timeout", std::to_string(seconds), "parec", "-d", "orven_null.monitor", "--raw",
                   "--format=float32le", "--channels=2", "--rate=44100", "--latency-msec=20"},
                  currentEnvironment(), file_, folder / (name + "-err.txt"));
    }
    std::size_t frames() const {
        std::error_code error;
        const auto bytes = fs::file_size(file_, error);
        return error ? 0 : static_cast<std::size_t>(bytes / 8);
    }
    bool waitForFrames(std::size_t count) const {
        for (int attempt = 0; attempt < 400 && pid_ > 0; ++attempt) {
            if (frames() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    // The left channel, once the recording ended.
    std::vector<double> left() {
        if (pid_ > 0)
            waitForExit(pid_, (seconds_ + 5) * 1000);
        pid_ = -1;
        const std::string bytes = readText(file_);
        std::vector<float> frames(bytes.size() / sizeof(float));
        std::memcpy(frames.data(), bytes.data(), frames.size() * sizeof(float));
        std::vector<double> channel;
        for (std::size_t i = 0; i + 1 < frames.size(); i += 2)
            channel.push_back(frames[i]);
        return channel;
    }

private:
    fs::path file_;
    int seconds_;
    pid_t pid_ = -1;
};

std::vector<double> slice(const std::vector<double>& x, std::size_t from, std::size_t count) {
    from = std::min(from, x.size());
    count = std::min(count, x.size() - from);
    return {x.begin() + static_cast<std::ptrdiff_t>(from),
            x.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// The first frame from `from` on where a 20 ms window is `belowDb` under `level`; npos when
// none is.
std::size_t firstFall(const std::vector<double>& x, std::size_t from, double level,
                      double belowDb) {
    constexpr std::size_t kWindow = kRate / 50;
    for (std::size_t start = from; start + kWindow <= x.size(); start += kWindow / 4)
        if (testsupport::toDb(testsupport::rms(slice(x, start, kWindow)) / level) < -belowDb)
            return start + kWindow;
    return std::string::npos;
}

// The longest run of frames that stay under `floor` (-80 dB: silence, not a quiet tone).
std::size_t longestSilentRun(const std::vector<double>& x, double floor = 1e-4) {
    std::size_t longest = 0, run = 0;
    for (double v : x) {
        run = std::abs(v) < floor ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The loudest second of a rendered file's left channel.
std::vector<double> loudestSecond(const testsupport::SoundFile& sound) {
    std::vector<double> left;
    for (std::size_t i = 0; i + 1 < sound.samples.size(); i += 2)
        left.push_back(sound.samples[i]);
    const auto second = static_cast<std::size_t>(sound.rate);
    std::vector<double> best;
    double bestLevel = -1;
    for (std::size_t start = 0; start + second <= left.size(); start += second / 2) {
        std::vector<double> window = slice(left, start, second);
        const double level = testsupport::rms(window);
        if (level > bestLevel) {
            bestLevel = level;
            best = std::move(window);
        }
    }
    return best;
}

// The last second of a recording, where parec's start no longer shows.
std::vector<double> lastSecond(const std::vector<float>& samples) {
    const std::size_t n = std::min<std::size_t>(samples.size(), 44100);
    return {samples.end() - static_cast<std::ptrdiff_t>(n), samples.end()};
}

bool playbackStopped(const fs::path& folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (runToEnd({"pactl", "list", "short", "sink-inputs"}, folder) == 0 &&
            readText(folder / "run-out.txt").empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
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

// A drag along the Tone row from x 600 to 800 makes a segment there.
bool dragToneSegment(int toneY) {
    return desktop().drag({{600, toneY}, {700, toneY}, {800, toneY}}) &&
           desktop().moveTo(1000, 1000);
}

// A number typed into a row's value box; "type" takes every word after it as text, so it
// ends its own call.
bool typeText(const fs::path& folder, int x, int y, const std::string& text) {
    return xdotool(folder, {"mousemove", std::to_string(x), std::to_string(y), "click", "1",
                            "sleep", "0.2", "key", "End", "BackSpace", "BackSpace", "BackSpace",
                            "BackSpace", "BackSpace"}) &&
           xdotool(folder, {"type", text});
}

bool typeInto(const fs::path& folder, int x, int y, const std::string& text) {
    return typeText(folder, x, y, text) &&
           xdotool(folder, {"key", "Return", "sleep", "0.2", "mousemove", "1000", "1000"});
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
    ASSERT_TRUE(dragToneSegment(toneY));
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
    ASSERT_TRUE(sendTo(window, {"key", "p"}));
    ASSERT_TRUE(playbackRuns(folder));
    std::vector<float> heard = recordMonitor(folder, 4);
    ASSERT_GT(heard.size(), 44100u);
    EXPECT_NEAR(testsupport::tonePeakFrequency(lastSecond(heard), 220, 260), 240, 1);

    ASSERT_TRUE(typeInto(folder, kCarrierBoxX, kCarrierBoxY, "440"));
    ASSERT_TRUE(playbackRuns(folder)) << "the edit keeps the session playing";
    heard = recordMonitor(folder, 4);
    ASSERT_GT(heard.size(), 44100u);
    EXPECT_NEAR(testsupport::tonePeakFrequency(lastSecond(heard), 420, 460), 440, 1);
    EXPECT_GT(testsupport::toneAmplitude(lastSecond(heard), 440),
              10 * testsupport::toneAmplitude(lastSecond(heard), 240));

    // 3. Volume 50 -> 10 during playback: 14 dB less, heard within half a second of Enter.
    // The monitor is captured in this process, each block with the time it arrived.
    testsupport::MonitorCapture monitor(kRate);
    ASSERT_TRUE(monitor.start());
    ASSERT_TRUE(typeText(folder, kVolumeBoxX, kVolumeBoxY, "10"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto entered = std::chrono::steady_clock::now();
    ASSERT_TRUE(xdotool(folder, {"key", "Return", "sleep", "0.2", "mousemove", "1000", "1000"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const auto before = monitor.timedBetween(entered - std::chrono::milliseconds(500), entered);
    const auto after = monitor.timedBetween(entered, std::chrono::steady_clock::now());
    ASSERT_GT(before.size(), std::size_t{kRate / 4});
    ASSERT_GT(after.size(), std::size_t{2 * kRate});
    const auto samples = [](const auto& timed) {
        std::vector<double> x;
        for (const auto& [at, value] : timed)
            x.push_back(value);
        return x;
    };
    const double levelBefore = testsupport::rms(samples(before));
    const std::vector<double> heardAfter = samples(after);
    const std::size_t fell = firstFall(heardAfter, 0, levelBefore, 7);
    ASSERT_NE(fell, std::string::npos) << "the volume falls";
    EXPECT_LE(std::chrono::duration<double>(after[fell - 1].first - entered).count(), 0.5);
    EXPECT_NEAR(
        testsupport::toDb(testsupport::rms(slice(heardAfter, heardAfter.size() - kRate, kRate)) /
                          levelBefore),
        -14, 1.5);
    ASSERT_TRUE(playbackRuns(folder)) << "the edit keeps the session playing";

    // The Carrier slider dragged for 3 s: the sound goes on without a gap.
    MonitorRecording drag(folder, 5, "drag");
    ASSERT_TRUE(drag.waitForFrames(kRate / 2));
    std::vector<Point> path = {{kCarrierSliderLeft, kCarrierBoxY}};
    for (int step = 0; step < 60; ++step)
        path.push_back(
            {step % 2 ? kCarrierSliderRight - step : kCarrierSliderLeft + step, kCarrierBoxY});
    ASSERT_TRUE(desktop().drag(path, 50ms) && desktop().moveTo(1000, 1000));
    const std::vector<double> dragged = drag.left();
    ASSERT_GT(dragged.size(), std::size_t{3 * kRate});
    EXPECT_LT(longestSilentRun(slice(dragged, kRate / 4, dragged.size())), kRate * 5 / 1000)
        << "no silent gap longer than 5 ms";
    ASSERT_TRUE(typeInto(folder, kCarrierBoxX, kCarrierBoxY, "440"));

    // 4. S stops; the segment selected again shows the rows as they are saved.
    const std::vector<std::string> selectSegment = {
        "mousemove", "700", std::to_string(toneY), "click", "1",
        "sleep",     "0.3", "mousemove",           "1000",  "1000"};
    ASSERT_TRUE(sendTo(window, {"key", "s"}));
    ASSERT_TRUE(playbackStopped(folder));
    ASSERT_TRUE(xdotool(folder, selectSegment));
    const Box& presetsButton = kLockedWhilePlaying[0];
    const Shot firstRun =
        grabWhen(folder, [&](const Shot& s) { return brightPixels(s, presetsButton) > 20; });
    ASSERT_GT(brightPixels(firstRun, presetsButton), 20) << "the stopped look";

    // Ctrl+S saves through the chooser.
    ASSERT_TRUE(sendTo(window, {"key", "ctrl+s"}));
    const unsigned long chooser = findWindow("Save As", 10, folder);
    ASSERT_NE(chooser, 0u) << readText(folder / "err.txt");
    ASSERT_TRUE(sendTo(chooser,
                       {"sleep", "0.3", "key", "ctrl+a", "type", "--delay", "20", saved.string()}));
    ASSERT_TRUE(xdotool(folder, {"key", "Return"}));
    ASSERT_NE(findWindow("Edited - ORVEN Studio", 10, folder), 0u) << readText(folder / "err.txt");

    // Ctrl+N empties the column; Ctrl+O of the file and the segment selected again show the
    // same rows.
    ASSERT_TRUE(sendTo(window, {"key", "ctrl+n"}));
    ASSERT_NE(findWindow("Untitled - ORVEN Studio", 10, folder), 0u)
        << readText(folder / "err.txt");
    screen = grabWhen(folder, [&](const Shot& s) { return !paneChanged(s); });
    EXPECT_FALSE(paneChanged(screen)) << "a new session shows no segment";
    ASSERT_TRUE(sendTo(window, {"key", "ctrl+o"}));
    const unsigned long opener = findWindow("Open a session file", 10, folder);
    ASSERT_NE(opener, 0u) << readText(folder / "err.txt");
    ASSERT_TRUE(sendTo(opener, {"sleep", "0.3", "type", "--delay", "20", saved.string()}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(xdotool(folder, {"key", "Return"}));
    ASSERT_NE(findWindow("Edited - ORVEN Studio", 10, folder), 0u) << readText(folder / "err.txt");
    ASSERT_TRUE(xdotool(folder, selectSegment));
    screen = grabWhen(folder, [&](const Shot& s) { return differingPixels(s, firstRun) == 0; });
    EXPECT_EQ(differingPixels(screen, firstRun), 0) << "the rows of the reopened session";
    // Opening and selecting change nothing, so closing asks nothing.
    ASSERT_TRUE(sendDeleteWindow(window));
    if (findWindow("ORVEN Studio", 3, folder) != 0) {
        ADD_FAILURE() << "closing the reopened session asked a question";
        ASSERT_TRUE(xdotool(folder, {"key", "Tab", "key", "Return"}));
    }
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

    // Rendered, the saved session sounds at 440 Hz.
    const fs::path rendered = folder / "edited.wav";
    ASSERT_EQ(runToEnd({ORVEN_RENDER_TOOL, saved.string(), rendered.string(), "--rate", "8000"},
                       folder, 600000),
              0)
        << readText(folder / "run-err.txt");
    const testsupport::SoundFile sound = testsupport::readSoundFile(rendered.string());
    ASSERT_TRUE(sound.opened);
    const std::vector<double> loudest = loudestSecond(sound);
    ASSERT_FALSE(loudest.empty());
    EXPECT_NEAR(testsupport::tonePeakFrequency(loudest, 400, 480, 8000), 440, 1);
    EXPECT_GT(testsupport::toneAmplitude(loudest, 440, 8000),
              10 * testsupport::toneAmplitude(loudest, 240, 8000));
    fs::remove(rendered);
}

TEST(PanelsProgramTest, PresetsStoredAndAppliedRowsLockedWhilePlayingSpacePausesAndPResumes) {
    if (!std::getenv("DISPLAY") || !std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the X server and the sound server of test.sh";
    const fs::path folder = testsupport::freshFolder("panels-presets-program");
    const fs::path home = folder / "home";
    const fs::path preset = home / "Documents" / "ORVEN Studio" / "My Presets" / "[Tone] Calm.orvp";
    fs::create_directories(home / "Documents");
    std::vector<std::string> env = programEnvironment(folder / "data", "HOME");
    env.push_back("HOME=" + home.string());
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
    const int toneY = paneTop + TypeTrack::Tone * pitch + pitch / 2;
    ASSERT_TRUE(dragToneSegment(toneY));
    const Box& presetsButton = kLockedWhilePlaying[0];
    const Shot stopped =
        grabWhen(folder, [&](const Shot& s) { return brightPixels(s, presetsButton) > 20; });
    ASSERT_GT(brightPixels(stopped, presetsButton), 20) << "the tone panel shows";

    const auto click = [&](int x, int y, const std::string& times = "1") {
        return xdotool(folder, {"mousemove", std::to_string(x), std::to_string(y), "click",
                                "--repeat", times, "--delay", "80", "1"});
    };
    // The presets dialog is centred; its controls lie at fixed offsets from its corner.
    const auto openPresets = [&](Geometry& dialog) {
        if (!click(kPresetsX, kButtonsY) || findWindow("Presets", 10, folder) == 0)
            return false;
        dialog = windowGeometry(folder, findWindow("Presets", 10, folder));
        return dialog.width > 0;
    };
    // The preset's 440 Hz and not the session's 300 Hz; the default sink's monitor may also
    // carry the tones of tests running beside this one, so only those two are weighed.
    const auto expectPresetsCarrierHeard = [&](const char* when) {
        const std::vector<float> heard = recordMonitor(folder, 3);
        ASSERT_GT(heard.size(), 44100u) << when;
        const auto last = lastSecond(heard);
        EXPECT_NEAR(testsupport::tonePeakFrequency(last, 420, 460), 440, 1) << when;
        EXPECT_GT(testsupport::toneAmplitude(last, 440), 10 * testsupport::toneAmplitude(last, 300))
            << when;
    };

    // Presets -> Add "Calm" with the Carrier at 440 writes the preset file.
    ASSERT_TRUE(typeInto(folder, kCarrierBoxX, kCarrierBoxY, "440"));
    Geometry dialog;
    ASSERT_TRUE(openPresets(dialog));
    ASSERT_TRUE(click(dialog.x + 414, dialog.y + 114)) << "Add";
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(click(dialog.x + 233, dialog.y + 162)) << "the name box";
    ASSERT_TRUE(xdotool(folder, {"type", "Calm"}));
    ASSERT_TRUE(click(dialog.x + 253, dialog.y + 196)) << "OK";
    for (int attempt = 0; attempt < 100 && !fs::exists(preset); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(preset)) << readText(folder / "err.txt");
    const double carrier = 440;
    EXPECT_NE(readText(preset).find(std::string(reinterpret_cast<const char*>(&carrier), 8)),
              std::string::npos)
        << "the preset holds the Carrier of 440";
    ASSERT_TRUE(click(dialog.x + 318, dialog.y + 314)) << "Close";
    ASSERT_TRUE(windowGoes(folder, "Presets"));

    // Carrier 300 and saved, then a double click on "Calm" applies it and closes the dialog.
    ASSERT_TRUE(typeInto(folder, kCarrierBoxX, kCarrierBoxY, "300"));
    ASSERT_TRUE(sendTo(window, {"key", "ctrl+s"}));
    const unsigned long chooser = findWindow("Save As", 10, folder);
    ASSERT_NE(chooser, 0u) << readText(folder / "err.txt");
    ASSERT_TRUE(sendTo(chooser, {"sleep", "0.3", "key", "ctrl+a", "type", "--delay", "20",
                                 (folder / "Calm.orv").string()}));
    ASSERT_TRUE(xdotool(folder, {"key", "Return"}));
    ASSERT_NE(findWindow("Calm - ORVEN Studio", 10, folder), 0u) << readText(folder / "err.txt");
    ASSERT_TRUE(openPresets(dialog));
    // The list's first row shows the stored preset's name, read back from the folder: the
    // row inside the list's edge, left of its scroll bar.
    const Geometry firstRow{dialog.x + 17, dialog.y + 38, 308, 16};
    const std::string listed =
        desktop().waitForText(firstRow, [](const std::string& text) { return text == "Calm"; });
    EXPECT_EQ(listed, "Calm");
    ASSERT_TRUE(click(dialog.x + 174, dialog.y + 45, "2"));
    ASSERT_TRUE(windowGoes(folder, "Presets"));

    // P plays the preset's 440 Hz.
    ASSERT_TRUE(sendTo(window, {"key", "p"}));
    ASSERT_TRUE(playbackRuns(folder));
    expectPresetsCarrierHeard("after the preset");

    // While playing, times, fades, Presets, Reset and Help are disabled; the Carrier box is not.
    ASSERT_TRUE(xdotool(folder, {"mousemove", "1000", "1000"}));
    const Shot playing =
        grabWhen(folder, [&](const Shot& s) { return brightPixels(s, presetsButton) == 0; });
    for (const Box& box : kLockedWhilePlaying) {
        EXPECT_GT(brightPixels(stopped, box), 20) << box.left << "," << box.top;
        EXPECT_EQ(brightPixels(playing, box), 0) << box.left << "," << box.top;
    }
    EXPECT_GT(brightPixels(playing, kCarrierBox), 20) << "the Carrier box stays live";
    ASSERT_TRUE(click(kPresetsX, kButtonsY));
    EXPECT_EQ(findWindow("Presets", 2, folder), 0u) << "no presets while playing";
    ASSERT_TRUE(click(kResetX, kButtonsY));
    ASSERT_TRUE(xdotool(folder, {"mousemove", "1000", "1000"}));
    expectPresetsCarrierHeard("Reset does nothing while playing");

    // With the tone panel focused, Space pauses.
    ASSERT_TRUE(click(kOvertonesLabelX, kOvertonesLabelY));
    ASSERT_TRUE(xdotool(folder, {"key", "space"}));
    EXPECT_TRUE(playbackStopped(folder)) << "Space reaches the main window";
    // P resumes.
    ASSERT_TRUE(sendTo(window, {"key", "p"}));
    ASSERT_TRUE(playbackRuns(folder)) << "P after the pause";
    expectPresetsCarrierHeard("resumed after the pause");
    ASSERT_TRUE(xdotool(folder, {"key", "s"}));
    ASSERT_TRUE(playbackStopped(folder));

    // The applied preset marked the saved session: closing asks, and No ends the program.
    ASSERT_TRUE(sendDeleteWindow(window));
    ASSERT_TRUE(boxAppears(folder)) << "the save question";
    // Yes has the focus; Tab moves to No.
    ASSERT_TRUE(xdotool(folder, {"key", "Tab"}));
    ASSERT_TRUE(xdotool(folder, {"key", "Return"}));
    EXPECT_EQ(waitForExit(studio, 20000), 0) << readText(folder / "err.txt");
    EXPECT_EQ(readText(folder / "err.txt").find("Sanitizer"), std::string::npos)
        << readText(folder / "err.txt");
}
