#include "shell/tests/display/ProgramRun.h"
#include "shell/tests/display/ProgramScreen.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

using namespace programrun;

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

// Columns of the waveform band drawn in the waveform's grey.
int wavePixelsInColumns(const Shot& screen, int left, int right, int top, int bottom) {
    int n = 0;
    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y)
            n += screen.grey(x, y, 200);
    return n;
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
    const pid_t studio = spawn({ORVEN_STUDIO_PROGRAM}, env, folder / "out.txt", folder / "err.txt");
    ASSERT_GT(studio, 0);
    const unsigned long main = findWindow("Untitled - ORVEN Studio", 20, folder);
    ASSERT_NE(main, 0u) << readText(folder / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The toolbar's " Edit " button.
    ASSERT_TRUE(xdotool(folder, {"mousemove", "429", "30", "click", "1"}));
    const unsigned long editor = findWindow("Sound Editor", 20, folder);
    ASSERT_NE(editor, 0u) << readText(folder / "err.txt");
    const Geometry g = windowGeometry(folder, editor);
    ASSERT_GT(g.width, 400);
    ASSERT_GT(g.height, 300);
    // The waveform lies between the overview strip (60 + 30) and the ruler (60 + 30 above the
    // bottom); the left channel fills its upper half.
    const int waveTop = g.y + 90, waveBottom = g.y + g.height - 91;
    const int channelY = waveTop + (waveBottom - waveTop) / 4;
    const int lastColumn = g.x + g.width - 1;

    ASSERT_TRUE(xdotool(folder, {"key", "ctrl+o"}));
    ASSERT_TRUE(choose(folder, "Select sound file to edit", source, false));
    Shot screen = grabWhen(folder, [&](const Shot& s) {
        return wavePixelsInColumns(s, lastColumn - 3, lastColumn, waveTop, waveBottom) > 0;
    });
    ASSERT_GT(wavePixelsInColumns(screen, lastColumn - 3, lastColumn, waveTop, waveBottom), 0);

    // Select by dragging across the waveform, then Delete.
    const int x1 = g.x + g.width / 4, x2 = g.x + g.width / 2;
    ASSERT_TRUE(desktop().drag({{x1, channelY}, {(x1 + x2) / 2, channelY}, {x2, channelY}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(xdotool(folder, {"key", "Delete"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Save As is the top band's third button.
    ASSERT_TRUE(xdotool(
        folder, {"mousemove", std::to_string(g.x + 117), std::to_string(g.y + 30), "click", "1"}));
    ASSERT_TRUE(choose(folder, "Select sound file to edit", "cut.mp3", true));
    for (int attempt = 0; attempt < 100 && !fs::exists(cut); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(cut)) << readText(folder / "err.txt");

    // Reopened through the top band's first button, the shorter file still reaches the right
    // edge.
    ASSERT_TRUE(xdotool(
        folder, {"mousemove", std::to_string(g.x + 25), std::to_string(g.y + 30), "click", "1"}));
    ASSERT_TRUE(choose(folder, "Select sound file to edit", cut.string(), false));
    screen = grabWhen(folder, [&](const Shot& s) {
        return wavePixelsInColumns(s, lastColumn - 3, lastColumn, waveTop, waveBottom) > 0;
    });
    EXPECT_GT(wavePixelsInColumns(screen, lastColumn - 3, lastColumn, waveTop, waveBottom), 0);

    const double pixel = 10.0 / (g.width - 1);
    const double expected = 10.0 - (x2 - x1) * pixel;
    // The encoder's delay is not sound; its padding fills the last frame.
    const testsupport::ProbedStream probed = testsupport::probeStream(cut.string());
    EXPECT_NEAR(probed.seconds - probed.startSeconds, expected, 1152.0 / 44100 + pixel);

    ASSERT_TRUE(sendDeleteWindow(editor));
    EXPECT_TRUE(windowGoes(folder, "Sound Editor"));
    ASSERT_TRUE(sendDeleteWindow(main));
    EXPECT_EQ(waitForExit(studio, 20000), 0) << readText(folder / "err.txt");
    EXPECT_EQ(readText(folder / "err.txt").find("Sanitizer"), std::string::npos)
        << readText(folder / "err.txt");
}
