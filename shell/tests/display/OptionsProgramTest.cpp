#include "shell/tests/display/ProgramScreen.h"

#include "core/base/Registry.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "core/model/TrackTypes.h"
#include "platform/settings/SettingsStore.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace programrun;

namespace {

namespace fs = std::filesystem;

bool tool(const fs::path& folder, const std::vector<std::string>& arguments) {
    return runToEnd(arguments, folder, 10000) == 0;
}

std::string toolOutput(const fs::path& folder, const std::vector<std::string>& arguments) {
    return tool(folder, arguments) ? readText(folder / "run-out.txt") : std::string();
}

// The settings file of a program run with its own configuration folder.
fs::path settingsFileIn(const fs::path& config) {
    return config / "tavrinoch" / "orven-studio-7.conf";
}

std::vector<std::string> environmentWith(const fs::path& data, const fs::path& config) {
    std::vector<std::string> env = programEnvironment(data, "XDG_CONFIG_HOME");
    env.push_back("XDG_CONFIG_HOME=" + config.string());
    return env;
}

// How many pixels of a part of a shot are light (red above 180).
int light(const Shot& shot, const Rect& part) {
    int n = 0;
    for (int y = part.y; y < part.bottom(); ++y)
        for (int x = part.x; x < part.right(); ++x)
            n += shot.at(x, y).r > 180;
    return n;
}

// A session of 60 seconds whose tone track holds one 441 Hz tone over the whole length.
void writeToneSession(const fs::path& path) {
    COrvenDoc doc;
    doc.startupDone = true;
    doc.OnNewDocument();
    doc.length = 60;
    for (int i = 0; i < doc.tracks.getCount(); ++i) {
        CTrack& track = doc.tracks.getTrack(i);
        if (track.type != TypeTrack::Tone)
            continue;
        std::unique_ptr<CSegment> made = CSegments::createSegment(TypeTrack::Tone);
        auto& tone = static_cast<CSegmentTone&>(*made);
        tone.start = 0.0;
        tone.end = 1.0;
        tone.carrier.setValue(441.0);
        tone.overtones.setValue(0);
        track.segments.insertSegment(std::move(made));
        break;
    }
    ASSERT_TRUE(doc.OnSaveDocument(path.string()));
}

// The index of the sink named `name` in `pactl list short sinks`, or "".
std::string sinkIndex(const fs::path& folder, const std::string& name) {
    std::istringstream lines(toolOutput(folder, {"pactl", "list", "short", "sinks"}));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string index, sinkName;
        fields >> index >> sinkName;
        if (sinkName == name)
            return index;
    }
    return {};
}

// The sinks that the program's playback streams go to.
std::vector<std::string> streamSinks(const fs::path& folder) {
    std::vector<std::string> sinks;
    std::istringstream lines(toolOutput(folder, {"pactl", "list", "short", "sink-inputs"}));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string input, sink;
        fields >> input >> sink;
        sinks.push_back(sink);
    }
    return sinks;
}

const char* const kOptionValues[] = {"OptionsRecordingDevice",       "OptionsRecordingLevel",
                                     "OptionsRecordingChannelsType", "OptionsPlaybackDevice",
                                     "OptionsBurningDevice",         "OptionsExportFormatType",
                                     "OptionsExportCompress",        "OptionsExportSampleType",
                                     "OptionsQualityType",           "OptionsVideoMonitor"};

} // namespace

// With the test server's second null sink chosen as the playback device, the settings keep
// it and the next start plays there.
TEST(OptionsProgramTest, APlaybackDeviceChosenInOptionsIsWhereTheNextStartPlays) {
    if (!std::getenv("DISPLAY") || !std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the X server and the sound server of test.sh";
    const fs::path folder = testsupport::scratchFolder("options-program");
    const fs::path data = folder / "data";
    const fs::path config = folder / "config";
    const std::string secondSink = sinkIndex(folder, "orven_null2");
    ASSERT_FALSE(secondSink.empty()) << "the test server's second null sink";
    {
        platform::settings::Store settings(settingsFileIn(config));
        ASSERT_TRUE(settings.write(kRegistryKeyPath, "MsgHelp", "1"));
    }

    pid_t studio = spawn({ORVEN_STUDIO_PROGRAM}, environmentWith(data, config), folder / "out.txt",
                         folder / "err.txt");
    ASSERT_GT(studio, 0);
    unsigned long window = findWindow("Untitled - ORVEN Studio", 20, folder);
    ASSERT_NE(window, 0u) << readText(folder / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The toolbar's Options button; the dialog opens with its first list focused, and Tab
    // goes down the rows to "Playback device".
    ASSERT_TRUE(desktop().click(581, 30));
    const unsigned long options = findWindow("Options", 10, folder);
    ASSERT_NE(options, 0u);
    // A loaded machine may take a while to fill and focus the lists.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_TRUE(desktop().keysTo(options, {"Tab", "Tab", "Down", "Down"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Rows of 22 dialog units (35.75 pixels) from 12 units down; the lists from 165 pixels.
    const Rect place = desktop().geometry(options);
    const auto in = [&](int left, int top, int right, int bottom) {
        return Rect{place.x + left, place.y + top, right - left, bottom - top};
    };
    const Shot dialog =
        desktop().grabWhen([&](const Shot& s) { return light(s, in(170, 92, 470, 118)) > 100; });
    EXPECT_GT(light(dialog, in(170, 92, 470, 118)), 100) << "the playback row names a device";
    EXPECT_GT(light(dialog, in(20, 92, 150, 118)), 100) << "the row's title";

    // Close (its bottom right button) saves every value.
    ASSERT_TRUE(desktop().click(place.x + 432, place.y + 439));
    ASSERT_NE(findWindow("Untitled - ORVEN Studio", 10, folder), 0u);
    ASSERT_TRUE(sendDeleteWindow(window));
    ASSERT_EQ(waitForExit(studio, 20000), 0) << readText(folder / "err.txt");
    {
        platform::settings::Store settings(settingsFileIn(config));
        EXPECT_EQ(settings.read(kRegistryKeyPath, "OptionsPlaybackDevice").value_or(""), "1");
        for (const char* name : kOptionValues)
            EXPECT_TRUE(settings.read(kRegistryKeyPath, name).has_value()) << name;
    }

    // Start again, open a tone session, play.
    const fs::path session = folder / "tone.orv";
    writeToneSession(session);
    studio = spawn({ORVEN_STUDIO_PROGRAM}, environmentWith(data, config), folder / "out2.txt",
                   folder / "err2.txt");
    ASSERT_GT(studio, 0);
    window = findWindow("Untitled - ORVEN Studio", 20, folder);
    ASSERT_NE(window, 0u) << readText(folder / "err2.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Ctrl+O once the window manager gave the new window the keyboard.
    ASSERT_TRUE(sendTo(window, {"key", "ctrl+o"}));
    const unsigned long chooser = findWindow("Open a session file", 10, folder);
    ASSERT_NE(chooser, 0u) << "the Open chooser";
    ASSERT_TRUE(sendTo(chooser, {"key", "ctrl+l", "type", "--delay", "20", session.string()}));
    ASSERT_TRUE(sendTo(chooser, {"key", "Return"}));
    window = findWindow("tone - ORVEN Studio", 10, folder);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(sendTo(window, {"key", "p"}));

    std::vector<std::string> sinks;
    for (int attempt = 0; attempt < 150 && sinks.empty(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sinks = streamSinks(folder);
    }
    EXPECT_EQ(sinks, std::vector<std::string>{secondSink}) << "the stream's sink";
    // The second sink's monitor for a while (parec itself takes a moment to start).
    const fs::path recorded = folder / "monitor.raw";
    const pid_t recorder = spawn({"timeout", "3", "parec", "-d", "orven_null2.monitor", "--raw",
                                  "--format=float32le", "--channels=1", "--rate=44100"},
                                 currentEnvironment(), recorded, folder / "parec-err.txt");
    ASSERT_GT(recorder, 0);
    waitForExit(recorder, 5000);
    const std::string bytes = readText(recorded);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    ASSERT_GT(samples.size(), 11025u);
    EXPECT_GT(testsupport::rms(samples), 0.01);
    EXPECT_NEAR(testsupport::peakFrequency(samples, 44100), 441, 15);

    // Closing stops the playback; the opened session was not changed, so nothing is asked.
    ASSERT_TRUE(sendDeleteWindow(window));
    EXPECT_EQ(waitForExit(studio, 20000), 0) << readText(folder / "err2.txt");
}
