#include "testsupport/ScratchFolder.h"
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts a program with an argument vector; stdout and stderr go to the files given.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& env,
            const fs::path& out, const fs::path& err) {
    std::vector<std::string> all = arguments;
    std::vector<char*> argv;
    for (auto& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = env;
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

std::vector<std::string> currentEnvironment(const std::string& without = {}) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (without.empty() || text.rfind(without + "=", 0) != 0)
            env.push_back(text);
    }
    return env;
}

// The exit code, or -1 when the process did not end in time (it is then killed).
int waitForExit(pid_t pid, int limitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lines of the usage log in a program-data folder under dataHome that carry text.
int countUsageLines(const fs::path& dataHome, const std::string& text) {
    std::ifstream in(dataHome / "Tavrinoch" / "Orven Studio" / "Orven.log");
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// The environment with the program's data in a folder of this test.
std::vector<std::string> programEnvironment(const fs::path& dataHome,
                                            const std::string& without = {}) {
    std::vector<std::string> env = currentEnvironment(without);
    std::erase_if(env,
                  [](const std::string& entry) { return entry.rfind("XDG_DATA_HOME=", 0) == 0; });
    env.push_back("XDG_DATA_HOME=" + dataHome.string());
    return env;
}

// Asks the window to close as a window manager does.
bool sendDeleteWindow(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return sent != 0;
}

} // namespace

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
