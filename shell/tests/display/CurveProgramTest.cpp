// The curve pane of the real program, edited with the mouse and its toolbar, saved through
// the file chooser and read back.
#include "shell/tests/display/ProgramScreen.h"

#include "core/base/Registry.h"
#include "core/model/OrvenDoc.h"
#include "platform/settings/SettingsStore.h"
#include "testsupport/ScratchFolder.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace programrun;

namespace {

namespace fs = std::filesystem;

// At scale 1 the curve plot runs from y 764 to 964; the pane's toolbar is above it.
constexpr int kToolbarY = 764 - 57 + 25;
constexpr int kFlatX = 391;
constexpr int kMoreX = 479;
constexpr int kSaveAsButtonX = 143, kSaveAsButtonY = 26;

struct CurveStudio {
    fs::path folder;
    fs::path sessions;
    pid_t program = 0;
    unsigned long window = 0;

    explicit CurveStudio(const std::string& name)
        : folder(testsupport::freshFolder(name)), sessions(folder / "sessions") {
        fs::create_directories(sessions);
        std::vector<std::string> env = programEnvironment(folder / "data");
        usePrivateSettings(env, folder / "config");
        platform::settings::Store(folder / "config" / "tavrinoch" / "orven-studio-7.conf")
            .write(kRegistryKeyPath, "FolderSessions", sessions.string());
        program = spawn({ORVEN_STUDIO_PROGRAM}, env, folder / "out.txt", folder / "err.txt");
        if (program > 0)
            window = findWindow("Untitled - ORVEN Studio", 20, folder);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ~CurveStudio() {
        if (program > 0 && window)
            sendDeleteWindow(window);
    }
    std::string errors() const { return readText(folder / "err.txt"); }
    bool mouse(const std::vector<std::string>& steps) const { return xdotool(folder, steps); }
    bool click(int x, int y) const {
        return mouse(
            {"mousemove", std::to_string(x), std::to_string(y), "click", "1", "sleep", "0.2"});
    }
    bool drag(int x, int y, int toX, int toY) const {
        return desktop().drag({{x, y}, {toX, toY}}, 200ms);
    }
    // Save As from the toolbar; the session read back from the file.
    bool saveAs(const std::string& name, COrvenDoc& read) const {
        const fs::path file = sessions / (name + ".orv");
        if (!click(kSaveAsButtonX, kSaveAsButtonY))
            return false;
        const unsigned long chooser = findWindow("Save As", 10, folder);
        if (!chooser || !sendTo(chooser, {"key", "ctrl+a", "type", name + ".orv"}) ||
            !sendTo(chooser, {"key", "Return"}))
            return false;
        if (!findWindow(name + " - ORVEN Studio", 10, folder))
            return false;
        return read.OnOpenDocument(file.string());
    }
    // Closes the saved session: no question.
    int close() {
        sendDeleteWindow(window);
        window = 0;
        return waitForExit(program, 20000);
    }
};

} // namespace

// On the session volume: a click adds a point, a drag moves it, a drag far above the plot
// takes it off, a second click adds it again; the file holds that one point.
TEST(CurveProgramTest, SessionVolumePointsByMouseAreSaved) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    CurveStudio studio("curve-program-mouse");
    ASSERT_NE(studio.window, 0u) << studio.errors();
    ASSERT_TRUE(studio.click(485, 804));
    ASSERT_TRUE(studio.drag(485, 804, 485, 864));
    ASSERT_TRUE(studio.drag(485, 864, 485, 724));
    ASSERT_TRUE(studio.click(485, 804));
    // The curve (grey 210) runs through the new point and no longer down to where the
    // dragged-off one was; the hover line stands in the mouse's column.
    const auto curveNear = [](const Shot& s, int y) {
        int n = 0;
        for (int dy = -6; dy <= 6; ++dy)
            for (int x = 478; x <= 492; ++x) {
                const Shot::Rgb c = s.at(x, y + dy);
                n += x != 485 && c.r == c.g && c.g == c.b && c.r >= 200 && c.r <= 220;
            }
        return n;
    };
    const Shot screen = grabWhen(studio.folder, [&](const Shot& s) {
        return curveNear(s, 804) > 0 && curveNear(s, 864) == 0;
    });
    EXPECT_GT(curveNear(screen, 804), 0);
    EXPECT_EQ(curveNear(screen, 864), 0);

    COrvenDoc read;
    ASSERT_TRUE(studio.saveAs("volume", read)) << studio.errors();
    const std::vector<CDPoint> points = read.masterCurve.getPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[1].x, 0.2496, 0.001);
    EXPECT_NEAR(points[1].y, 0.80, 0.005);
    EXPECT_EQ(studio.close(), 0) << studio.errors();
    EXPECT_EQ(studio.errors().find("Sanitizer"), std::string::npos) << studio.errors();
}

// Flat, then More doubles the points seven times; the eighth is refused with a box, and the
// curve keeps its 129 points.
TEST(CurveProgramTest, MoreStopsAtTheLimitWithABox) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    CurveStudio studio("curve-program-more");
    ASSERT_NE(studio.window, 0u) << studio.errors();
    ASSERT_TRUE(studio.click(kFlatX, kToolbarY));
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(studio.click(kMoreX, kToolbarY));
    EXPECT_EQ(findWindow("ORVEN Studio", 1, studio.folder), 0u) << "no box yet";
    ASSERT_TRUE(studio.click(kMoreX, kToolbarY));
    const unsigned long box = findWindow("ORVEN Studio", 10, studio.folder);
    ASSERT_NE(box, 0u) << studio.errors();
    // The box's words as the screen shows them.
    const std::string said = "Cannot add more points to the graph.";
    const std::string shown = desktop().waitForText(
        windowGeometry(studio.folder, box),
        [&](const std::string& text) { return text.find(said) != std::string::npos; }, 6s,
        TextLayout::Block);
    EXPECT_NE(shown.find(said), std::string::npos) << shown;
    // The box opens with its button focused: Return presses it.
    ASSERT_TRUE(sendTo(box, {"key", "Return"}));
    EXPECT_TRUE(windowGoes(studio.folder, kBoxTitle));

    COrvenDoc read;
    ASSERT_TRUE(studio.saveAs("more", read)) << studio.errors();
    const std::vector<CDPoint> points = read.masterCurve.getPoints();
    ASSERT_EQ(points.size(), 129u);
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR(points[i].x, i / 128.0, 1e-12) << i;
    EXPECT_EQ(studio.close(), 0) << studio.errors();
}
