#include "core/base/Registry.h"
#include "platform/settings/SettingsStore.h"
#include "shell/tests/display/ProgramRun.h"
#include "shell/tests/display/ProgramScreen.h"
#include "shell/tests/display/RecorderScreen.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace programrun;
using namespace recorderscreen;

namespace {

// Points of the recorder's and the end dialog's client areas at a display scale of 1.
// The top band right of its five buttons: the time, the state text, the input level meter.
constexpr int kBandTextLeft = 6 + 5 * 66 + 12;
constexpr int kStateLeft = kBandTextLeft + 140, kStateWidth = 110;
constexpr int kMeterLeft = kStateLeft + kStateWidth + 10;
constexpr int kCommandsX = 120, kCommandsTop = 146, kCommandRow = 247 / 7;

bool clickAt(const fs::path& folder, int x, int y) {
    return xdotool(folder, {"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

} // namespace

// A new user's first take: the toolbar's Record, a short script at "Moderate Scrolling",
// the countdown, five seconds of a tone, "End of Recording" and Finish.
TEST(RecorderProgramTest, RecordsAScriptThatStopsItselfAndFinishes) {
    if (!std::getenv("DISPLAY") || !std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the X and sound servers of test.sh";
    const fs::path folder = testsupport::freshFolder("recorder-program");
    const fs::path recordings = folder / "recordings";
    fs::create_directories(recordings);
    testsupport::PrivateSink sink("recorder-program");
    ASSERT_TRUE(sink.loaded());
    const int device = recordingDeviceOf(sink.name());
    ASSERT_GE(device, 0);
    {
        platform::settings::Store settings(folder / "config" / "tavrinoch" / "orven-studio-7.conf");
        settings.write(kRegistryKeyPath, "OptionsRecordingDevice", std::to_string(device));
        settings.write(kRegistryKeyPath, "OptionsExportFormatType", "0");
        settings.write(kRegistryKeyPath, "OptionsQualityType", "2");
        settings.write(kRegistryKeyPath, "FolderRecording", recordings.string());
        settings.write(kRegistryKeyPath, "MsgHelp", "1");
    }
    const std::string tone = testsupport::makeFixture(
        "recorder-program-tone.wav", testsupport::toneGraph(44100, 2, 60, 440, 440, 0.5));
    ASSERT_FALSE(tone.empty());
    const pid_t player = spawn({"paplay", "--device=" + sink.name(), tone}, currentEnvironment(),
                               folder / "paplay.txt", folder / "paplay-err.txt");
    ASSERT_GT(player, 0);

    std::vector<std::string> env = programEnvironment(folder / "data");
    std::erase_if(env, [](const std::string& e) { return e.rfind("XDG_CONFIG_HOME=", 0) == 0; });
    env.push_back("XDG_CONFIG_HOME=" + (folder / "config").string());
    const pid_t studio = spawn({ORVEN_STUDIO_PROGRAM}, env, folder / "out.txt", folder / "err.txt");
    ASSERT_GT(studio, 0);
    const unsigned long main = findWindow("Untitled - ORVEN Studio", 20, folder);
    ASSERT_NE(main, 0u) << readText(folder / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The toolbar's Record.
    ASSERT_TRUE(clickAt(folder, 388, 30));
    const unsigned long recorder = findWindow("Script Recorder", 20, folder);
    ASSERT_NE(recorder, 0u) << readText(folder / "err.txt");
    const Geometry g = windowGeometry(folder, recorder);
    ASSERT_GT(g.width, 600);

    const std::string script = "Breathe in slowly, hold it, and let it go again...";
    ASSERT_EQ(script.size(), 50u);
    ASSERT_TRUE(clickAt(folder, g.x + kScriptX, g.y + kScriptY));
    ASSERT_TRUE(xdotool(folder, {"type", "--delay", "20", script}));
    ASSERT_TRUE(clickAt(folder, g.x + kSpeedListX, g.y + kSpeedListY));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(xdotool(folder, {"key", "Down", "Down", "Down", "Down", "Return"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Ready, with the pointer where it stays while recording.
    ASSERT_TRUE(xdotool(
        folder, {"mousemove", std::to_string(g.x + kRecordX), std::to_string(g.y + kRecordY)}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Shot ready = grab(folder);
    ASSERT_TRUE(clickAt(folder, g.x + kRecordX, g.y + kRecordY));

    // After the countdown: the level of the tone in the meter (a bar from green towards
    // yellow along its middle row) and "Recording" in the state text, which blinks.
    const auto meterLength = [&](const Shot& s) {
        const auto [first, last] =
            s.span(g.x + kMeterLeft, g.x + g.width - 13, g.y + 30, [&](int x, int y) {
                const Shot::Rgb pixel = s.at(x, y);
                return pixel.g > 150 && pixel.b < 100;
            });
        return first < 0 ? 0 : last - first + 1;
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    const Shot screen = grabWhen(folder, [&](const Shot& s) { return meterLength(s) >= 20; });
    EXPECT_GE(meterLength(screen), 20);
    const std::string state =
        desktop().waitForText(Rect{g.x + kStateLeft, g.y + 10, kStateWidth, 40},
                              [](const std::string& text) { return text == "Recording"; });
    EXPECT_EQ(state, "Recording");
    // What recording disables looks other than it did while ready; Help, still enabled, does
    // not change.
    struct Control {
        const char* name;
        Rect place;
        bool disabled;
    };
    const Control controls[] = {
        {"Session Off", {204, 4, 66, 52}, true}, {"Voice Off", {270, 4, 66, 52}, true},
        {"Paste text", {9, 68, 90, 22}, true},   {"speed list", {107, 68, 180, 22}, true},
        {"font list", {295, 68, 180, 22}, true}, {"Help", {621, 68, 90, 22}, false},
    };
    const Shot recording = grab(folder);
    for (const Control& control : controls) {
        const Rect place{g.x + control.place.x, g.y + control.place.y, control.place.width,
                         control.place.height};
        const int changed = recording.differingPixels(ready, place);
        if (control.disabled)
            EXPECT_GT(changed, 20) << control.name;
        else
            EXPECT_EQ(changed, 0) << control.name;
    }

    const unsigned long end = findWindow("End of Recording", 20, folder);
    ASSERT_NE(end, 0u) << readText(folder / "err.txt");
    const Geometry e = windowGeometry(folder, end);
    ASSERT_TRUE(clickAt(folder, e.x + kCommandsX, e.y + kCommandsTop + 6 * kCommandRow + 17));
    EXPECT_TRUE(windowGoes(folder, "End of Recording"));
    EXPECT_TRUE(windowGoes(folder, "Script Recorder"));

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(recordings))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_EQ(name.rfind("Untitled - recording ", 0), 0u) << name;
    EXPECT_EQ(files[0].extension(), ".wav");
    const testsupport::SoundFile sound = testsupport::readSoundFile(files[0].string());
    ASSERT_TRUE(sound.opened);
    const double seconds = double(sound.frames) / sound.rate;
    // The scroll ends the take by the wall clock; the null sink delivers up to a few per cent
    // behind it on a loaded machine.
    EXPECT_GE(seconds, 4.85);
    EXPECT_LE(seconds, 5.15);
    auto left = testsupport::channel(sound.samples, 2, 0);
    EXPECT_NEAR(testsupport::peakFrequency(
                    testsupport::slice(left, left.size() / 4, left.size() / 2), sound.rate),
                440, 1.0);

    ::kill(player, SIGTERM);
    waitForExit(player, 5000);
    ASSERT_TRUE(sendDeleteWindow(main));
    EXPECT_EQ(waitForExit(studio, 20000), 0) << readText(folder / "err.txt");
    EXPECT_EQ(readText(folder / "err.txt").find("Sanitizer"), std::string::npos)
        << readText(folder / "err.txt");
}
