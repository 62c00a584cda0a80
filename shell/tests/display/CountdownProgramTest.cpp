// The recorder's countdown on the real program takes the keys it names: Esc cancels it and
// no take starts, Enter starts the take at once.
#include "shell/tests/display/StudioDesk.h"

#include <gtest/gtest.h>

using namespace studiodesk;

namespace {

// Places in the recorder's window.
constexpr Point kRecord{34, 30}, kSpeedList{197, 80}, kScript{200, 250};
constexpr Rect kStateText{438, 15, 110, 30};

std::size_t filesIn(const fs::path& folder) {
    std::error_code ignored;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder, ignored), {}));
}

Point at(const Rect& window, Point inside) {
    return {window.x + inside.x, window.y + inside.y};
}

} // namespace

TEST(CountdownProgramTest, EscapeCancelsTheTakeAndEnterStartsItAtOnce) {
    if (!std::getenv("DISPLAY") || !std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the X and sound servers of test.sh";
    const fs::path folder = testsupport::freshFolder("countdown-program");
    const fs::path recordings = folder / "recordings";
    fs::create_directories(recordings);
    Studio studio(folder, withSettings({{"FolderRecording", recordings.string()},
                                        {"OptionsExportFormatType", "0"}}));
    ASSERT_TRUE(studio.open());
    ASSERT_TRUE(studio.click(kRecordButton));
    const WindowId recorder = studio.window("Script Recorder", 20s);
    ASSERT_NE(recorder, 0u) << studio.errors();
    const Rect g = desktop().geometry(recorder);
    // A short script at the fastest scrolling: the take ends by itself.
    ASSERT_TRUE(studio.click(at(g, kScript)));
    ASSERT_TRUE(desktop().typeInto(recorder, "Breathe in."));
    ASSERT_TRUE(studio.click(at(g, kSpeedList)));
    ASSERT_TRUE(Studio::sleep(300ms));
    ASSERT_TRUE(desktop().keys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"}));
    ASSERT_TRUE(Studio::sleep(300ms));

    // Esc half a second after the countdown shows: it goes, and its three seconds pass
    // with the recorder still ready and no file made.
    std::vector<WindowId> before = studio.windows();
    ASSERT_TRUE(studio.click(at(g, kRecord)));
    WindowId countdown = studio.newWindow(before);
    ASSERT_NE(countdown, 0u) << "the countdown";
    ASSERT_TRUE(Studio::sleep(500ms));
    ASSERT_TRUE(desktop().keysTo(countdown, {"Escape"})) << "the countdown has the keyboard";
    EXPECT_TRUE(desktop().windowGoes(countdown, 2s));
    ASSERT_TRUE(Studio::sleep(3500ms));
    EXPECT_TRUE(desktop().visible(recorder));
    EXPECT_EQ(filesIn(recordings), 0u);
    EXPECT_EQ(studio.window("End of Recording", 0ms), 0u);
    const Rect state{g.x + kStateText.x, g.y + kStateText.y, kStateText.width, kStateText.height};
    EXPECT_EQ(desktop().waitForText(state, [](const std::string& t) { return t == "Ready"; }),
              "Ready");

    // Enter: the countdown goes at once, well before its three seconds, and the take runs.
    before = studio.windows();
    ASSERT_TRUE(studio.click(at(g, kRecord)));
    countdown = studio.newWindow(before);
    ASSERT_NE(countdown, 0u) << "the countdown";
    ASSERT_TRUE(desktop().keysTo(countdown, {"Return"})) << "the countdown has the keyboard";
    EXPECT_TRUE(desktop().windowGoes(countdown, 1500ms));
    const WindowId end = studio.window("End of Recording", 20s);
    ASSERT_NE(end, 0u) << studio.errors();
    EXPECT_EQ(filesIn(recordings), 1u);
    const Rect e = desktop().geometry(end);
    ASSERT_TRUE(studio.click({e.x + 120, e.y + 146 + 6 * (247 / 7) + 17})) << "Finish";
    EXPECT_TRUE(desktop().windowGoes(end));
    EXPECT_TRUE(desktop().windowGoes(recorder));
    studio.quit();
}
