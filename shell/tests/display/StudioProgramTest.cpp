#include "shell/tests/display/ProgramRun.h"
#include "testsupport/ScratchFolder.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

using namespace programrun;
namespace fs = std::filesystem;

TEST(StudioProgramTest, StartsShowsTheMainWindowAndEndsWithCodeZeroWhenClosed) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    const fs::path folder = testsupport::scratchFolder("studio");
    const fs::path data = folder / "data";
    const pid_t studio = spawn({ORVEN_STUDIO_PROGRAM}, programEnvironment(data), folder / "out.txt",
                               folder / "err.txt");
    ASSERT_GT(studio, 0);

    // The main window appears within 3 s.
    const pid_t search =
        spawn({"timeout", "3", "xdotool", "search", "--sync", "--onlyvisible", "--name",
               "^Untitled - ORVEN Studio$"},
              currentEnvironment(), folder / "window.txt", folder / "search-err.txt");
    ASSERT_GT(search, 0);
    ASSERT_EQ(waitForExit(search, 10000), 0) << readText(folder / "err.txt");
    const unsigned long window = std::stoul(readText(folder / "window.txt"));

    const fs::path shot = folder / "studio.png";
    const fs::path raw = folder / "studio.rgb";
    const pid_t grab =
        spawn({"ffmpeg",    "-y",          "-loglevel",   "error",     "-f",
               "x11grab",   "-draw_mouse", "0",           "-i",        std::getenv("DISPLAY"),
               "-frames:v", "1",           shot.string(), "-frames:v", "1",
               "-f",        "rawvideo",    "-pix_fmt",    "rgb24",     raw.string()},
              currentEnvironment(), folder / "grab.txt", folder / "grab-err.txt");
    ASSERT_GT(grab, 0);
    EXPECT_EQ(waitForExit(grab, 20000), 0) << readText(folder / "grab-err.txt");
    EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 0);
    // Maximised: the view's face covers the screen, corners included.
    const std::string pixels = readText(raw);
    ASSERT_EQ(pixels.size(), std::size_t{1920} * 1080 * 3);
    for (const std::size_t at :
         {std::size_t{0}, std::size_t{1920 * 1080 - 1}, std::size_t{960 + 1920 * 540}}) {
        EXPECT_EQ(static_cast<unsigned char>(pixels[3 * at]), 60) << at;
        EXPECT_EQ(static_cast<unsigned char>(pixels[3 * at + 2]), 60) << at;
    }

    // The start-up timer has run once the view takes input; closing then ends the program.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(sendDeleteWindow(window));
    EXPECT_EQ(waitForExit(studio, 20000), 0) << readText(folder / "err.txt");
    EXPECT_EQ(readText(folder / "err.txt").find("Sanitizer"), std::string::npos)
        << readText(folder / "err.txt");
    EXPECT_EQ(countUsageLines(data, "|Program start -"), 1);
    EXPECT_EQ(countUsageLines(data, "|Program close - "), 1);
}

TEST(StudioProgramTest, WithoutADisplayItFailsWithAClearMessage) {
    const fs::path folder = testsupport::scratchFolder("studio");
    const fs::path data = folder / "nodisplay-data";
    const pid_t studio = spawn({ORVEN_STUDIO_PROGRAM}, programEnvironment(data, "DISPLAY"),
                               folder / "nodisplay-out.txt", folder / "nodisplay-err.txt");
    ASSERT_GT(studio, 0);
    EXPECT_EQ(waitForExit(studio, 20000), 1);
    EXPECT_NE(readText(folder / "nodisplay-err.txt").find("no X11 display could be opened"),
              std::string::npos)
        << readText(folder / "nodisplay-err.txt");
    // A start-up that fails still ends through the exit steps.
    EXPECT_EQ(countUsageLines(data, "|Program start -"), 1);
    EXPECT_EQ(countUsageLines(data, "|Program close - "), 1);
}
