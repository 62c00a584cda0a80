#include "shell/tests/display/ProgramRun.h"
#include "shell/tests/display/ProgramScreen.h"
#include "shell/tests/display/RecorderScreen.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/Signal.h"
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

using namespace programrun;
using namespace recorderscreen;

namespace {

// Types into the GTK chooser that has just opened and confirms it: a full path into the open
// chooser's location bar, a name into the save chooser's name box (a typed path there
// loses letters to the folder completion).
bool choose(const fs::path& folder, const std::string& title, const std::string& text,
            bool saving) {
    if (!windowAppears(folder, title))
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (!xdotool(folder, {"key", saving ? "ctrl+a" : "ctrl+l"}))
        return false;
    return xdotool(folder, {"type", "--delay", "30", text}) && xdotool(folder, {"key", "Return"}) &&
           windowGoes(folder, title);
}

// The top band's buttons, 42 pixels wide with 4 between them.
int topButtonX(int index) {
    return 25 + 46 * index;
}

// Columns of the waveform band drawn in the waveform's grey.
int wavePixelsInColumns(const Shot& screen, int left, int right, int top, int bottom) {
    int n = 0;
    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y)
            n += screen.grey(x, y, 200);
    return n;
}

// The studio with its sound editor, as the tests open them.
struct EditorRun {
    pid_t studio = -1;
    unsigned long main = 0, editor = 0;
    Geometry g;
    // The waveform lies between the overview strip (60 + 30) and the ruler (60 + 30 above the
    // bottom); the left channel fills its upper half.
    int waveTop = 0, waveBottom = 0, channelY = 0, lastColumn = 0;

    // Whether the waveform reaches the editor's right edge.
    bool waveReachesTheEnd(const fs::path& folder) const {
        const Shot screen = grabWhen(folder, [&](const Shot& s) {
            return wavePixelsInColumns(s, lastColumn - 3, lastColumn, waveTop, waveBottom) > 0;
        });
        return wavePixelsInColumns(screen, lastColumn - 3, lastColumn, waveTop, waveBottom) > 0;
    }
    // Closes the editor and the main window; the studio ends cleanly.
    void closeAll(const fs::path& folder) const {
        ASSERT_TRUE(sendDeleteWindow(editor));
        EXPECT_TRUE(windowGoes(folder, "Sound Editor"));
        ASSERT_TRUE(sendDeleteWindow(main));
        EXPECT_EQ(waitForExit(studio, 20000), 0) << readText(folder / "err.txt");
        EXPECT_EQ(readText(folder / "err.txt").find("Sanitizer"), std::string::npos)
            << readText(folder / "err.txt");
    }
};

// Starts the studio, opens the sound editor by the toolbar's " Edit " and the file with Ctrl+O.
testing::AssertionResult openEditorOn(const fs::path& folder, const std::vector<std::string>& env,
                                      const fs::path& source, EditorRun& run) {
    run.studio = spawn({ORVEN_STUDIO_PROGRAM}, env, folder / "out.txt", folder / "err.txt");
    if (run.studio <= 0)
        return testing::AssertionFailure() << "not started";
    run.main = findWindow("Untitled - ORVEN Studio", 20, folder);
    if (run.main == 0)
        return testing::AssertionFailure() << readText(folder / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (!xdotool(folder, {"mousemove", "429", "30", "click", "1"}))
        return testing::AssertionFailure() << "no click";
    run.editor = findWindow("Sound Editor", 20, folder);
    if (run.editor == 0)
        return testing::AssertionFailure() << "no editor\n" << readText(folder / "err.txt");
    run.g = windowGeometry(folder, run.editor);
    if (run.g.width <= 400 || run.g.height <= 300)
        return testing::AssertionFailure() << "a small editor";
    run.waveTop = run.g.y + 90;
    run.waveBottom = run.g.y + run.g.height - 91;
    run.channelY = run.waveTop + (run.waveBottom - run.waveTop) / 4;
    run.lastColumn = run.g.x + run.g.width - 1;
    if (!xdotool(folder, {"key", "ctrl+o"}))
        return testing::AssertionFailure() << "no Ctrl+O";
    // The path settles in the location box before Return, as in the other choosers.
    const WindowId chooser = desktop().findWindow("Select sound file to edit", 10s, run.studio);
    if (!chooser || !desktop().keysTo(chooser, {"ctrl+l", "ctrl+a"}) ||
        !desktop().type(source.string()))
        return testing::AssertionFailure() << "the path was not typed";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (!desktop().keys({"Return"}) || !desktop().windowGoes(chooser, 10s))
        return testing::AssertionFailure() << "the file was not chosen";
    if (!run.waveReachesTheEnd(folder))
        return testing::AssertionFailure() << "no waveform";
    return testing::AssertionSuccess();
}

} // namespace

TEST(SoundEditorProgramTest, CutsARangeSavesItAsMp3AndReopensIt) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    const fs::path folder = testsupport::scratchFolder("editor-program");
    const fs::path data = folder / "data";
    // 440 Hz, with 880 Hz added from 4 s to 6 s.
    const fs::path source = testsupport::makeFixture(
        "editor-program.wav",
        "aevalsrc='0.4*sin(2*PI*440*t)+if(between(t,4,6),0.3*sin(2*PI*880*t),0)"
        "|0.4*sin(2*PI*440*t)':s=44100:d=10");
    ASSERT_FALSE(source.empty());
    // Beside the source, where the save chooser starts: only the name is typed there.
    const fs::path cut = fs::path(source).parent_path() / "cut.mp3";

    std::vector<std::string> env = programEnvironment(data);
    usePrivateSettings(env, folder / "config");
    EditorRun run;
    ASSERT_TRUE(openEditorOn(folder, env, source, run));
    const Geometry& g = run.g;
    const int channelY = run.channelY;

    // Select by dragging across the waveform, then Delete.
    const int x1 = g.x + g.width / 4, x2 = g.x + g.width / 2;
    ASSERT_TRUE(desktop().drag({{x1, channelY}, {(x1 + x2) / 2, channelY}, {x2, channelY}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(xdotool(folder, {"key", "Delete"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Save As is the top band's third button.
    ASSERT_TRUE(xdotool(folder, {"mousemove", std::to_string(g.x + topButtonX(2)),
                                 std::to_string(g.y + 30), "click", "1"}));
    ASSERT_TRUE(choose(folder, "Select sound file to edit", "cut.mp3", true));
    for (int attempt = 0; attempt < 100 && !fs::exists(cut); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(cut)) << readText(folder / "err.txt");

    // Reopened through the top band's first button, the shorter file still reaches the right
    // edge.
    ASSERT_TRUE(xdotool(folder, {"mousemove", std::to_string(g.x + topButtonX(0)),
                                 std::to_string(g.y + 30), "click", "1"}));
    ASSERT_TRUE(choose(folder, "Select sound file to edit", cut.string(), false));
    EXPECT_TRUE(run.waveReachesTheEnd(folder));

    const double pixel = 10.0 / (g.width - 1);
    const double expected = 10.0 - (x2 - x1) * pixel;
    // The encoder's delay is not sound; its padding fills the last frame.
    const testsupport::ProbedStream probed = testsupport::probeStream(cut.string());
    EXPECT_NEAR(probed.seconds - probed.startSeconds, expected, 1152.0 / 44100 + pixel);

    run.closeAll(folder);
}

// Paste with nothing copied changes nothing; then the top band's Record: the script recorder
// records what the sink plays for the length of a script that scrolls itself out in two
// seconds, and the take goes into the file at the cursor.
TEST(SoundEditorProgramTest, PasteWithNothingCopiedKeepsTheFileAndRecordInsertsATake) {
    if (!std::getenv("DISPLAY") || !std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the X and sound servers of test.sh";
    const fs::path folder = testsupport::freshFolder("editor-record-program");
    // In a folder of its own, where the choosers find no other name to complete.
    const std::string fixture =
        testsupport::makeFixture("editor-record-program.wav",
                                 "aevalsrc='0.4*sin(2*PI*440*t)|0.4*sin(2*PI*440*t)':s=44100:d=6");
    ASSERT_FALSE(fixture.empty());
    const fs::path source = folder / "editor.wav";
    fs::copy_file(fixture, source);
    const fs::path recorded = folder / "recorded.wav";
    testsupport::PrivateSink sink("editor-record-program");
    ASSERT_TRUE(sink.loaded());
    const int device = recordingDeviceOf(sink.name());
    ASSERT_GE(device, 0);
    const std::string tone = testsupport::makeFixture(
        "editor-record-program-tone.wav", testsupport::toneGraph(44100, 2, 60, 1000, 1000, 0.5));
    ASSERT_FALSE(tone.empty());
    const pid_t player = spawn({"paplay", "--device=" + sink.name(), tone}, currentEnvironment(),
                               folder / "paplay.txt", folder / "paplay-err.txt");
    ASSERT_GT(player, 0);

    std::vector<std::string> env = programEnvironment(folder / "data");
    usePrivateSettings(env, folder / "config");
    {
        platform::settings::Store settings(folder / "config" / "tavrinoch" / "orven-studio-7.conf");
        settings.write(kRegistryKeyPath, "OptionsRecordingDevice", std::to_string(device));
        settings.write(kRegistryKeyPath, "FolderRecording", (folder / "takes").string());
    }
    fs::create_directories(folder / "takes");
    EditorRun run;
    ASSERT_TRUE(openEditorOn(folder, env, source, run));
    const Geometry& g = run.g;

    // Paste before anything was copied, by the top band's sixth button and by Ctrl+V: no
    // box, and Save writes the file as it was.
    ASSERT_TRUE(xdotool(folder, {"mousemove", std::to_string(g.x + topButtonX(5)),
                                 std::to_string(g.y + 30), "click", "1"}));
    ASSERT_EQ(desktop().findWindow(kBoxTitle, 1500ms, run.studio), 0u) << "a box for Paste";
    ASSERT_TRUE(sendTo(run.editor, {"key", "ctrl+v"}));
    ASSERT_EQ(desktop().findWindow(kBoxTitle, 1500ms, run.studio), 0u) << "a box for Ctrl+V";
    const auto written = fs::last_write_time(source);
    ASSERT_TRUE(xdotool(folder, {"mousemove", std::to_string(g.x + topButtonX(1)),
                                 std::to_string(g.y + 30), "click", "1"}));
    ASSERT_TRUE(desktop().waitUntil([&] { return fs::last_write_time(source) != written; }, 5s))
        << "Save wrote nothing";
    const testsupport::SoundFile original = testsupport::readSoundFile(fixture);
    const testsupport::SoundFile saved = testsupport::readSoundFile(source.string());
    ASSERT_TRUE(saved.opened);
    EXPECT_EQ(saved.frames, original.frames);
    EXPECT_EQ(saved.samples, original.samples);

    // The cursor half way, then Record.
    const int cursorX = g.x + g.width / 2;
    ASSERT_TRUE(xdotool(folder, {"mousemove", std::to_string(cursorX), std::to_string(run.channelY),
                                 "click", "1"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(xdotool(folder, {"mousemove", std::to_string(g.x + topButtonX(7)),
                                 std::to_string(g.y + 30), "click", "1"}));
    const unsigned long recorder = findWindow("Script Recorder", 20, folder);
    ASSERT_NE(recorder, 0u) << readText(folder / "err.txt");
    const Geometry r = windowGeometry(folder, recorder);
    // Twenty characters at "Moderate Scrolling", ten a second.
    const std::string script = "Breathe in, let go..";
    ASSERT_EQ(script.size(), 20u);
    ASSERT_TRUE(xdotool(folder, {"mousemove", std::to_string(r.x + kScriptX),
                                 std::to_string(r.y + kScriptY), "click", "1"}));
    ASSERT_TRUE(xdotool(folder, {"type", "--delay", "20", script}));
    ASSERT_TRUE(xdotool(folder, {"mousemove", std::to_string(r.x + kSpeedListX),
                                 std::to_string(r.y + kSpeedListY), "click", "1"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(xdotool(folder, {"key", "Down", "Down", "Down", "Down", "Return"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(xdotool(folder, {"mousemove", std::to_string(r.x + kRecordX),
                                 std::to_string(r.y + kRecordY), "click", "1"}));
    // The countdown, the take, and the recorder goes by itself: no end dialog from the editor.
    EXPECT_TRUE(desktop().titleGoes("Script Recorder", 20s)) << readText(folder / "err.txt");
    EXPECT_FALSE(windowShown("End of Recording"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // Save As, the top band's third button.
    ASSERT_TRUE(xdotool(folder, {"mousemove", std::to_string(g.x + topButtonX(2)),
                                 std::to_string(g.y + 30), "click", "1"}));
    ASSERT_TRUE(choose(folder, "Select sound file to edit", recorded.filename().string(), true));
    for (int attempt = 0; attempt < 100 && !fs::exists(recorded); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(recorded)) << readText(folder / "err.txt");
    ::kill(player, SIGTERM);
    waitForExit(player, 5000);

    // 440 Hz up to the cursor, the take's 1000 Hz for two seconds, then 440 Hz again.
    const testsupport::SoundFile sound = testsupport::readSoundFile(recorded.string());
    ASSERT_TRUE(sound.opened);
    const double seconds = double(sound.frames) / sound.rate;
    EXPECT_NEAR(seconds, 8.0, 0.15);
    const double cursor = 6.0 * (cursorX - g.x) / (g.width - 1);
    const auto left = testsupport::channel(sound.samples, 2, 0);
    const auto frequencyAt = [&](double from, double to) {
        return testsupport::peakFrequency(testsupport::slice(left, std::size_t(from * sound.rate),
                                                             std::size_t((to - from) * sound.rate)),
                                          sound.rate);
    };
    EXPECT_NEAR(frequencyAt(0.2, cursor - 0.2), 440, 2.0);
    EXPECT_NEAR(frequencyAt(cursor + 0.3, cursor + 1.7), 1000, 2.0);
    EXPECT_NEAR(frequencyAt(seconds - 2.5, seconds - 0.2), 440, 2.0);

    run.closeAll(folder);
}
