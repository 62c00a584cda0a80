// The start-up's look for a newer version against a service that answers slowly: the splash
// and the painted main window stay on the screen while it waits, then the session comes.
#include "online/WebService.h"
#include "online/tests/LoopbackServer.h"
#include "shell/tests/display/StudioDesk.h"

#include <gtest/gtest.h>

using namespace studiodesk;

namespace {

// The top-level windows of the program that show now, but its main window.
std::vector<WindowId> otherWindows(Studio& studio, WindowId main) {
    std::vector<WindowId> others;
    for (const WindowId window : studio.windows())
        if (window != main && desktop().visible(window))
            others.push_back(window);
    return others;
}

int accentColumns(const Screenshot& shot, int y) {
    int count = 0;
    for (int x = 0; x < 1920; ++x)
        count += shot.accent(x, y) ? 1 : 0;
    return count;
}

// The toolbar's Support menu and its "Check for Updates..." row.
constexpr Point kSupportButton{702, 26};
inline const Point kCheckForUpdatesRow = menuRow(kSupportButton, 5, 1);
// A column the open menu covers, away from the pointer.
constexpr int kUnderTheMenu = kSupportButton.x + 50;

// The time ruler's second label: the first session is empty, the working one 20 minutes long.
constexpr Rect kSecondRulerLabel{240, 974, 80, 22};

// Track rows drawn down a column of the tracks pane.
int trackRows(const Screenshot& shot, int x = 1500) {
    const auto isRow = [&](int y) {
        const Screenshot::Rgb c = shot.at(x, y);
        return c == Screenshot::Rgb{60, 60, 60} || c == Screenshot::Rgb{80, 80, 80};
    };
    int rows = 0;
    for (int y = 60; y < 698; ++y)
        rows += isRow(y) && !isRow(y - 1) ? 1 : 0;
    return rows;
}

} // namespace

TEST(StartupProgramTest, TheWindowsStayPaintedWhileASlowServiceIsAskedAtStartAndFromTheMenu) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    const fs::path folder = testsupport::freshFolder("startup-program");
    LoopbackServer server(folder / "records");
    ASSERT_NE(server.port(), 0);
    // The installed version: nothing to offer once the page comes.
    server.store("whats-new.html", "<meta name=\"softwareVersion\" content=\"7.9\">");
    server.store("hold-whats-new", "");
    ProgramSetup setup;
    setup.environment = {std::string(kServiceAddressVariable) + "=" + server.base()};
    Studio studio(folder / "studio", setup);

    const WindowId main = studio.window("Untitled - ORVEN Studio", 20s);
    ASSERT_NE(main, 0u) << studio.errors();
    ASSERT_TRUE(desktop().waitUntil([&] { return server.has("holding"); }, 20s));
    // Well into the wait (the start-up's time limit is 10 s), so that a window that was not
    // painted by now never will be.
    std::this_thread::sleep_for(1000ms);
    ASSERT_TRUE(server.has("holding"));

    // The splash: a quarter of the screen's width, centred, with its words.
    const std::vector<WindowId> others = otherWindows(studio, main);
    ASSERT_EQ(others.size(), 1u);
    const Rect splash = desktop().geometry(others[0]);
    const Rect screen = desktop().screen();
    EXPECT_EQ(splash.width, screen.width / 4);
    EXPECT_NEAR(splash.x + splash.width / 2, screen.x + screen.width / 2, 1);
    EXPECT_NEAR(splash.y + splash.height / 2, screen.y + screen.height / 2, 1);
    const std::string words = desktop().waitForText(
        splash,
        [](const std::string& text) {
            return Studio::flat(text).find("Sound sessions for deep relaxation") !=
                   std::string::npos;
        },
        4s, TextLayout::Block);
    EXPECT_NE(Studio::flat(words).find("Sound sessions for deep relaxation"), std::string::npos)
        << words;

    // Beneath it the main window is painted: the toolbar with its accent line and its names,
    // and the ruler of the first, empty session.
    const Screenshot waiting = desktop().grab();
    EXPECT_GT(accentColumns(waiting, 59), 1800);
    const std::string toolbar =
        Studio::flat(desktop().readText({0, 0, 900, 58}, TextLayout::Block));
    EXPECT_NE(toolbar.find("Session"), std::string::npos) << toolbar;
    EXPECT_EQ(desktop().readText(kSecondRulerLabel), "00:00:00.00");

    // The page comes: the splash goes and the working session stands.
    server.release();
    EXPECT_TRUE(desktop().windowGoes(others[0], 10s));
    EXPECT_EQ(desktop().waitForText(kSecondRulerLabel,
                                    [](const std::string& text) { return text == "00:02:00.00"; }),
              "00:02:00.00");
    EXPECT_EQ(trackRows(desktop().grab()), 7);
    EXPECT_TRUE(desktop().waitForFocus(main, 10s));
    EXPECT_TRUE(otherWindows(studio, main).empty());
    EXPECT_EQ(server.gets(), std::vector<std::string>{"/studio-whats-new"});

    // From the menu the page is held again: the menu goes and the rows beneath it are
    // painted while the look waits.
    ASSERT_TRUE(studio.menu(kSupportButton, kCheckForUpdatesRow));
    ASSERT_TRUE(desktop().waitUntil([&] { return server.has("holding"); }, 10s));
    std::this_thread::sleep_for(1000ms);
    const Screenshot held = desktop().grabWhen(
        [](const Screenshot& shot) { return trackRows(shot, kUnderTheMenu) == 7; }, 4s);
    EXPECT_EQ(trackRows(held, kUnderTheMenu), 7);
    EXPECT_TRUE(server.has("holding"));
    EXPECT_EQ(studio.boxesShown(), 0);
    server.release();
    const WindowId box = studio.box();
    ASSERT_NE(box, 0u) << studio.errors();
    EXPECT_NE(Studio::flat(studio.boxText(box, "There are no updates available at this time."))
                  .find("There are no updates available at this time."),
              std::string::npos);
    ASSERT_TRUE(desktop().answer(box, {"Return"}));
    EXPECT_EQ(server.gets().size(), 2u);
    EXPECT_EQ(studio.program().close(main), 0) << studio.errors();
    EXPECT_TRUE(studio.program().clean()) << studio.errors();
}
