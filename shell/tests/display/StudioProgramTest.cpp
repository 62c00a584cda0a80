#include "shell/tests/display/ProgramScreen.h"
#include "testsupport/ScratchFolder.h"
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace programrun;

namespace fs = std::filesystem;

TEST(StudioProgramTest, StartsShowsTheMainWindowAndEndsWithCodeZeroWhenClosed) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    const fs::path folder = testsupport::scratchFolder("studio");
    const fs::path data = folder / "data";
    std::vector<std::string> env = programEnvironment(data);
    usePrivateSettings(env, folder / "config");
    const pid_t studio = spawn({ORVEN_STUDIO_PROGRAM}, env, folder / "out.txt", folder / "err.txt");
    ASSERT_GT(studio, 0);

    const unsigned long window = findWindow("Untitled - ORVEN Studio", 20, folder);
    ASSERT_NE(window, 0u) << readText(folder / "err.txt");

    // The start-up timer has run once the view takes input.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto move = [&](int x, int y) {
        return xdotool(folder, {"mousemove", std::to_string(x), std::to_string(y)});
    };
    const auto key = [&](const std::string& name) { return xdotool(folder, {"key", name}); };
    const auto drag = [&](int x0, int y0, int x1, int y1) {
        return desktop().drag({{x0, y0}, {(x0 + x1) / 2, (y0 + y1) / 2}, {x1, y1}});
    };
    // The content strip runs from x 136 to 1535 (the header and right margins).
    const auto thumb = [](const Shot& screen) {
        return screen.span(137, 1534, 1010, [&](int x, int y) { return screen.at(x, y).r >= 100; });
    };
    const auto marker = [](const Shot& screen) {
        return screen.span(136, 1534, 990, [&](int x, int y) { return screen.orangeish(x, y); });
    };
    const auto zoomSign = [](const Shot& screen) {
        return screen.countOrange(1535, 1000, 1554, 1019);
    };
    const auto readoutOrange = [](const Shot& screen) {
        return screen.countOrange(795, 1020, 985, 1079);
    };

    // The panes in place, the pointer over the properties pane.
    ASSERT_TRUE(move(1700, 500));
    Shot screen = grabWhen(folder, [](const Shot& s) { return s.accent(1557, 500); });
    ASSERT_TRUE(screen.valid());
    int accentLine = 0;
    for (int x = 0; x < 1920; ++x)
        accentLine += screen.accent(x, 59);
    EXPECT_GT(accentLine, 1800) << "the toolbar's accent line";
    for (const int y : {60, 500, 1019}) {
        EXPECT_TRUE(screen.grey(1555, y, 40)) << y;
        EXPECT_TRUE(screen.accent(1556, y) && screen.accent(1557, y) && screen.accent(1558, y))
            << y;
        EXPECT_TRUE(screen.grey(1559, y, 40)) << y;
    }
    EXPECT_FALSE(screen.accent(1557, 1020));
    for (const int x : {0, 700, 1554}) {
        EXPECT_TRUE(screen.grey(x, 698, 40)) << x;
        EXPECT_TRUE(screen.accent(x, 699) && screen.accent(x, 700) && screen.accent(x, 701)) << x;
        EXPECT_TRUE(screen.grey(x, 702, 40)) << x;
    }
    EXPECT_EQ(readoutOrange(screen), 0);

    // Hovering the ruler: the readout shows the time, a line marks it in the ruler and the tracks.
    ASSERT_TRUE(move(835, 985));
    screen = grabWhen(folder, [&](const Shot& s) { return readoutOrange(s) > 0; });
    EXPECT_GT(readoutOrange(screen), 20);
    EXPECT_TRUE(screen.grey(835, 400, 180));
    // Beside it the fill of a track row.
    EXPECT_TRUE(screen.grey(834, 400, 60) && screen.grey(836, 400, 60));
    EXPECT_TRUE(screen.grey(835, 996, 200));
    ASSERT_TRUE(move(1700, 500));
    screen = grabWhen(folder, [&](const Shot& s) { return readoutOrange(s) == 0; });
    EXPECT_EQ(readoutOrange(screen), 0);
    EXPECT_TRUE(screen.grey(835, 400, 60));

    // Click on the ruler, zoom in twice, scroll, zoom to the whole session.
    ASSERT_TRUE(xdotool(folder, {"mousemove", "835", "985", "click", "1"}));
    screen = grabWhen(folder, [&](const Shot& s) {
        const auto m = marker(s);
        return m.first != -1 && std::abs((m.first + m.second) / 2 - 835) <= 1;
    });
    EXPECT_NEAR((marker(screen).first + marker(screen).second) / 2.0, 835, 1.0);
    ASSERT_TRUE(move(1700, 500));
    ASSERT_TRUE(key("KP_Add"));
    ASSERT_TRUE(key("KP_Add"));
    screen = grabWhen(folder, [&](const Shot& s) {
        const auto t = thumb(s);
        return t.first != -1 && t.second - t.first > 300 && t.second - t.first < 400;
    });
    const auto quarter = thumb(screen);
    EXPECT_NEAR(quarter.second - quarter.first + 1, 349, 3);
    EXPECT_NEAR((quarter.first + quarter.second) / 2.0, 835, 3);
    EXPECT_GT(zoomSign(screen), 5);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(key("shift+Right"));
    screen = grabWhen(folder, [&](const Shot& s) {
        const auto m = marker(s);
        return m.first != -1 && m.first <= 137;
    });
    EXPECT_LE(marker(screen).first, 137) << "the cursor rule puts the marker at the left edge";
    ASSERT_TRUE(key("f"));
    screen = grabWhen(folder, [&](const Shot& s) { return thumb(s).first == -1; });
    EXPECT_EQ(thumb(screen).first, -1);
    EXPECT_EQ(zoomSign(screen), 0);
    EXPECT_NEAR((marker(screen).first + marker(screen).second) / 2.0, 870, 1.0);

    // The properties splitter to the far left and back; the curve splitter up; G.
    ASSERT_TRUE(drag(1557, 500, 100, 500));
    screen = grabWhen(folder, [](const Shot& s) { return s.accent(1284, 500); });
    EXPECT_TRUE(screen.grey(1282, 500, 40) && screen.accent(1283, 500) &&
                screen.accent(1285, 500) && screen.grey(1286, 500, 40));
    EXPECT_FALSE(screen.accent(1557, 500));
    // The sound meter's framed band begins at its left edge.
    EXPECT_TRUE(screen.grey(1285, 1050, 130)) << "the sound meter starts at 1285";
    EXPECT_FALSE(screen.grey(1284, 1050, 130));
    ASSERT_TRUE(drag(1284, 500, 1915, 500));
    screen = grabWhen(folder, [](const Shot& s) { return s.accent(1557, 500); });
    EXPECT_TRUE(screen.accent(1556, 500) && screen.accent(1558, 500));
    ASSERT_TRUE(drag(700, 700, 700, 100));
    screen = grabWhen(folder, [](const Shot& s) { return s.accent(700, 430); });
    EXPECT_TRUE(screen.grey(700, 428, 40) && screen.accent(700, 429) && screen.accent(700, 431) &&
                screen.grey(700, 432, 40));
    ASSERT_TRUE(key("g"));
    screen = grabWhen(folder, [](const Shot& s) { return !s.accent(700, 430); });
    EXPECT_TRUE(screen.grey(700, 972, 42)) << "the tracks reach down to the ruler";
    ASSERT_TRUE(key("g"));
    screen = grabWhen(folder, [](const Shot& s) { return s.accent(700, 430); });
    EXPECT_TRUE(screen.accent(700, 429) && screen.accent(700, 431));

    // The View menu's Zoom In, then the transport's Zoom Full.
    ASSERT_TRUE(xdotool(folder, {"mousemove", "541", "30", "click", "1"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(xdotool(folder, {"mousemove", "600", "78", "click", "1"}));
    screen = grabWhen(folder, [&](const Shot& s) { return thumb(s).first != -1; });
    const auto half = thumb(screen);
    EXPECT_NEAR(half.second - half.first + 1, 699, 3);
    ASSERT_TRUE(xdotool(folder, {"mousemove", "1484", "1050", "click", "1"}));
    screen = grabWhen(folder, [&](const Shot& s) { return thumb(s).first == -1; });
    EXPECT_EQ(thumb(screen).first, -1);

    // Play on the working session: it has no segment yet.
    ASSERT_TRUE(xdotool(folder, {"mousemove", "172", "1050", "click", "1"}));
    ASSERT_TRUE(boxAppears(folder));
    // The box opens with its button focused: Return presses it.
    ASSERT_TRUE(key("Return"));
    EXPECT_TRUE(windowGoes(folder, kBoxTitle));

    // Zooming marked the session: closing asks, No ends the program.
    ASSERT_TRUE(sendDeleteWindow(window));
    ASSERT_TRUE(boxAppears(folder));
    // Yes has the focus; Tab moves to No.
    ASSERT_TRUE(key("Tab"));
    ASSERT_TRUE(key("Return"));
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

namespace {

// The page of the help window: below its bar of 48 pixels.
struct PageArea {
    Geometry window;
    int left() const { return window.x; }
    int top() const { return window.y + 48; }
    int right() const { return window.x + window.width - 1; }
    int bottom() const { return window.y + window.height - 1; }

    int colours(const Shot& screen) const {
        std::set<std::tuple<int, int, int>> seen;
        for (int y = top(); y <= bottom(); y += 2)
            for (int x = left(); x <= right(); x += 2) {
                const Shot::Rgb c = screen.at(x, y);
                seen.insert({c.r, c.g, c.b});
            }
        return static_cast<int>(seen.size());
    }
    // The page's own background: a help window mapped but not painted yet shows what lies
    // beneath it, the main window with its accent lines.
    int backgroundPixels(const Shot& screen) const {
        int n = 0;
        for (int y = top(); y <= bottom(); y += 2)
            for (int x = left(); x <= right(); x += 2)
                n += screen.at(x, y) == Shot::Rgb{250, 250, 250};
        return n;
    }
    bool painted(const Shot& screen) const {
        return backgroundPixels(screen) * 8 > window.width * (bottom() - top());
    }
    // The index page's heading is underlined in the accent colour.
    int accentPixels(const Shot& screen) const {
        int n = 0;
        for (int y = top(); y <= bottom(); ++y)
            for (int x = left(); x <= right(); ++x)
                n += screen.accent(x, y);
        return n;
    }
    // The page's overlay scroll bar comes and fades with the mouse: its strip is left out.
    int differingPixels(const Shot& a, const Shot& b) const {
        int n = 0;
        for (int y = top(); y <= bottom(); ++y)
            for (int x = left(); x <= right() - 16; ++x)
                n += !(a.at(x, y) == b.at(x, y));
        return n;
    }
};

} // namespace

TEST(StudioProgramTest, TheFirstStartShowsTheHelpIndexWhoseKeysAreTheMainWindowsAndNoLaterStart) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    const fs::path folder = testsupport::scratchFolder("studio-help");
    std::vector<std::string> env = programEnvironment(folder / "data");
    usePrivateSettings(env, folder / "config", true);
    // The web engine's threads make the leak check's stop at exit fail now and then; the
    // program's own leaks are checked by the runs without a help page.
    for (std::string& entry : env) {
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0)
            entry += ":detect_leaks=0";
    }
    pid_t studio = spawn({ORVEN_STUDIO_PROGRAM}, env, folder / "out.txt", folder / "err.txt");
    ASSERT_GT(studio, 0);
    unsigned long window = findWindow("Untitled - ORVEN Studio", 20, folder);
    ASSERT_NE(window, 0u) << readText(folder / "err.txt");
    const unsigned long help = findWindow("ORVEN Help", 20, folder);
    ASSERT_NE(help, 0u) << readText(folder / "err.txt");

    const PageArea page{windowGeometry(folder, help)};
    ASSERT_GE(page.window.width, 270);
    ASSERT_GE(page.window.height, 614);
    // The web engine's first page under the sanitizers, beside a full test run, has taken
    // longer than the usual wait.
    const Shot index = desktop().grabWhen(
        [&](const Shot& s) {
            return page.painted(s) && page.accentPixels(s) > 100 && page.colours(s) > 20;
        },
        30s);
    EXPECT_TRUE(page.painted(index)) << "the help page, not what lies beneath it";
    EXPECT_GT(page.colours(index), 20) << "the index page, not one colour";
    EXPECT_GT(page.accentPixels(index), 100) << "the index page's heading line";
    spawn({"ffmpeg", "-y", "-loglevel", "error", "-f", "x11grab", "-i", std::getenv("DISPLAY"),
           "-frames:v", "1", (folder / "help-index.png").string()},
          currentEnvironment(), folder / "png.txt", folder / "png-err.txt");

    // P pressed in the page is the main window's: the working session has no segment. The
    // click goes into the page's left margin, where no link is.
    ASSERT_TRUE(xdotool(folder, {"mousemove", std::to_string(page.left() + 8),
                                 std::to_string(page.bottom() - 30), "click", "1"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(xdotool(folder, {"key", "p"}));
    ASSERT_TRUE(boxAppears(folder)) << "The session is empty.";
    ASSERT_TRUE(xdotool(folder, {"key", "Return"}));
    EXPECT_TRUE(windowGoes(folder, kBoxTitle));

    // Back on the first page leaves the page as it is and shows nothing. P gave the main
    // window the focus, which raised it, maybe late: the help window comes to the front again
    // until it shows the index unchanged, so that the click reaches its Back button.
    Shot beforeBack;
    for (int attempt = 0; attempt < 10; ++attempt) {
        ASSERT_TRUE(xdotool(folder, {"windowraise", std::to_string(help)}));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        beforeBack = grab(folder);
        if (beforeBack.valid() && page.differingPixels(index, beforeBack) < page.window.width * 3)
            break;
    }
    ASSERT_TRUE(beforeBack.valid());
    ASSERT_LT(page.differingPixels(index, beforeBack), page.window.width * 3)
        << "P, Tab and Return changed the help page";
    ASSERT_TRUE(xdotool(folder, {"mousemove", std::to_string(page.left() + 21),
                                 std::to_string(page.window.y + 24), "click", "1"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const Shot afterBack = grab(folder);
    ASSERT_TRUE(afterBack.valid());
    EXPECT_LT(page.differingPixels(index, afterBack), page.window.width * 3);
    EXPECT_FALSE(windowShown(kBoxTitle));

    ASSERT_TRUE(sendDeleteWindow(window));
    EXPECT_EQ(waitForExit(studio, 20000), 0) << readText(folder / "err.txt");
    EXPECT_EQ(readText(folder / "err.txt").find("Sanitizer"), std::string::npos)
        << readText(folder / "err.txt");
    EXPECT_EQ(platform::settings::Store(folder / "config" / "tavrinoch" / "orven-studio-7.conf")
                  .read(kRegistryKeyPath, "MsgHelp")
                  .value_or(""),
              "1");

    // The second start shows no help window.
    studio = spawn({ORVEN_STUDIO_PROGRAM}, env, folder / "out2.txt", folder / "err2.txt");
    ASSERT_GT(studio, 0);
    window = findWindow("Untitled - ORVEN Studio", 20, folder);
    ASSERT_NE(window, 0u) << readText(folder / "err2.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    EXPECT_FALSE(windowShown("ORVEN Help"));
    ASSERT_TRUE(sendDeleteWindow(window));
    EXPECT_EQ(waitForExit(studio, 20000), 0) << readText(folder / "err2.txt");
}
