// The fade dialog on the real program: a segment drawn with the mouse, its fade-in chosen
// by a tile and a typed length, a cancelled fade-out, Save As, and the save question after
// a further fade edit.
#include "core/model/OrvenDoc.h"
#include "core/model/Segments.h"
#include "core/model/TrackTypes.h"
#include "platform/settings/SettingsStore.h"
#include "shell/tests/display/ProgramScreen.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace programrun;

namespace {

const Shot::Rgb kRowGrey{60, 60, 60};
constexpr int kFadeProgramSaveAsButtonX = 143, kFadeProgramSaveAsButtonY = 26;

// In the dialog's client at scale 1: the tiles "Log (high)" and "Exp (low)", a point inside
// each away from its lines, the length box and the buttons.
constexpr int kLogTileX = 169, kLogTileY = 51, kLogFillX = 209, kLogFillY = 79;
constexpr int kExpTileX = 169, kExpTileY = 147, kExpFillX = 209, kExpFillY = 175;
constexpr int kLengthX = 244, kLengthY = 243;
constexpr int kOkX = 150, kCancelX = 239, kButtonY = 321;

// The rows of the working session, top to bottom, by their fill down one column.
std::vector<int> rowTops(const Shot& screen, int x) {
    std::vector<int> tops;
    for (int y = 60; y < 700; ++y) {
        if (screen.at(x, y) == kRowGrey && !(screen.at(x, y - 1) == kRowGrey))
            tops.push_back(y);
    }
    return tops;
}

constexpr int kSegmentsButtonX = 327, kSegmentsButtonY = 30, kMenuRowX = 400;
constexpr int kFadeInRowY = 258, kFadeOutRowY = 293;

struct FadeRun {
    fs::path folder;
    bool tool(const std::vector<std::string>& arguments) const {
        return xdotool(folder, arguments);
    }
    bool clickAt(int x, int y) const {
        return tool({"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.1", "click",
                     "1", "sleep", "0.2"});
    }
    struct Dialog {
        unsigned long id = 0;
        Geometry at;
    };
    // The key to the main window, and the dialog of that title it opened (id 0 for none).
    Dialog open(unsigned long main, const char* key, const std::string& title) const {
        if (!sendTo(main, {"key", key}))
            return {};
        const unsigned long id = findWindow(title, 10, folder);
        return id ? Dialog{id, windowGeometry(folder, id)} : Dialog{};
    }
    // The toolbar's Segments button, then the row of its menu at y (at scale 1: Fade In at
    // 258, Fade Out at 293 below three items, a separator, two items and a separator).
    Dialog openFromMenu(int rowY, const std::string& title) const {
        if (!clickAt(kSegmentsButtonX, kSegmentsButtonY) || !clickAt(kMenuRowX, rowY))
            return {};
        const unsigned long id = findWindow(title, 10, folder);
        return id ? Dialog{id, windowGeometry(folder, id)} : Dialog{};
    }
    // A click at (x, y) in the dialog, then on the button at buttonX; true once it went.
    bool clickAndEnd(const Dialog& dialog, int x, int y, int buttonX,
                     const std::string& title) const {
        return clickAt(dialog.at.x + x, dialog.at.y + y) &&
               clickAt(dialog.at.x + buttonX, dialog.at.y + kButtonY) && windowGoes(folder, title);
    }
};

} // namespace

TEST(FadeProgramTest, AFadeChosenByTileAndLengthIsSavedAndACancelledOneIsNot) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    const FadeRun run{testsupport::freshFolder("fade-program")};
    const fs::path sessions = run.folder / "sessions";
    fs::create_directories(sessions);
    std::vector<std::string> env = programEnvironment(run.folder / "data");
    usePrivateSettings(env, run.folder / "config");
    platform::settings::Store(run.folder / "config" / "tavrinoch" / "orven-studio-7.conf")
        .write(kRegistryKeyPath, "FolderSessions", sessions.string());
    const auto errors = [&] { return readText(run.folder / "err.txt"); };
    const pid_t studio =
        spawn({ORVEN_STUDIO_PROGRAM}, env, run.folder / "out.txt", run.folder / "err.txt");
    ASSERT_GT(studio, 0);
    const unsigned long window = findWindow("Untitled - ORVEN Studio", 20, run.folder);
    ASSERT_NE(window, 0u) << errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(run.tool({"mousemove", "1700", "500"}));

    // A segment drawn by a press and drag in the Tone row.
    constexpr int kColumn = 800;
    const Shot rows =
        grabWhen(run.folder, [](const Shot& s) { return rowTops(s, kColumn).size() == 7; });
    const std::vector<int> tops = rowTops(rows, kColumn);
    ASSERT_EQ(tops.size(), 7u);
    const int toneY = tops[TypeTrack::Tone] + (tops[1] - tops[0]) / 2;
    ASSERT_TRUE(desktop().drag({{600, toneY}, {700, toneY}, {800, toneY}}) &&
                desktop().moveTo(1700, 500));

    // I: the fade-in, its curve and length chosen; OK straight after typing.
    const FadeRun::Dialog fadeIn = run.open(window, "i", "Fade In");
    ASSERT_NE(fadeIn.id, 0u) << errors();
    const Geometry& in = fadeIn.at;
    Shot screen = grabWhen(
        run.folder, [&](const Shot& s) { return s.grey(in.x + kLogFillX, in.y + kLogFillY, 40); });
    EXPECT_TRUE(screen.grey(in.x + kLogFillX, in.y + kLogFillY, 40)) << "the segment's curve";
    EXPECT_TRUE(screen.grey(in.x + kExpFillX, in.y + kExpFillY, 80));
    ASSERT_TRUE(run.clickAt(in.x + kExpTileX, in.y + kExpTileY));
    screen = grabWhen(
        run.folder, [&](const Shot& s) { return s.grey(in.x + kExpFillX, in.y + kExpFillY, 40); });
    EXPECT_TRUE(screen.grey(in.x + kExpFillX, in.y + kExpFillY, 40)) << "Exp (low) chosen";
    EXPECT_TRUE(screen.grey(in.x + kLogFillX, in.y + kLogFillY, 80));
    ASSERT_TRUE(run.clickAt(in.x + kLengthX, in.y + kLengthY));
    ASSERT_TRUE(sendTo(fadeIn.id, {"type", "--delay", "50", "4.5"}));
    ASSERT_TRUE(run.clickAt(in.x + kOkX, in.y + kButtonY));
    ASSERT_TRUE(windowGoes(run.folder, "Fade In"));

    // O: a tile clicked, then Cancel.
    const FadeRun::Dialog fadeOut = run.open(window, "o", "Fade Out");
    ASSERT_NE(fadeOut.id, 0u) << errors();
    ASSERT_TRUE(run.clickAndEnd(fadeOut, kExpTileX, kExpTileY, kCancelX, "Fade Out"));

    // The Segments menu's two fade rows open the same dialogs; Cancel keeps the fades.
    for (const auto& [rowY, title] :
         {std::pair{kFadeInRowY, "Fade In"}, std::pair{kFadeOutRowY, "Fade Out"}}) {
        const FadeRun::Dialog fromMenu = run.openFromMenu(rowY, title);
        ASSERT_NE(fromMenu.id, 0u) << title << errors();
        ASSERT_TRUE(run.clickAt(fromMenu.at.x + kCancelX, fromMenu.at.y + kButtonY));
        ASSERT_TRUE(windowGoes(run.folder, std::string(title)));
    }

    // Save As through the chooser, under a typed name.
    ASSERT_TRUE(run.clickAt(kFadeProgramSaveAsButtonX, kFadeProgramSaveAsButtonY));
    const unsigned long chooser = findWindow("Save As", 10, run.folder);
    ASSERT_NE(chooser, 0u) << errors();
    ASSERT_TRUE(sendTo(chooser, {"key", "ctrl+a", "type", "faded.orv"}));
    ASSERT_TRUE(sendTo(chooser, {"key", "Return"}));
    const unsigned long saved = findWindow("faded - ORVEN Studio", 10, run.folder);
    ASSERT_NE(saved, 0u) << errors();

    COrvenDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument((sessions / "faded.orv").string()));
    const CSegments& tone = doc.tracks.getTrack(TypeTrack::Tone).segments;
    ASSERT_EQ(tone.getCount(), 1);
    const std::unique_ptr<CSegment> fresh = CSegments::createSegment(TypeTrack::Tone);
    EXPECT_EQ(tone.getSegment(0)->fadeInCurve, 5);
    EXPECT_DOUBLE_EQ(tone.getSegment(0)->fadeInSeconds, 4.5);
    EXPECT_EQ(tone.getSegment(0)->fadeOutCurve, fresh->fadeOutCurve);
    EXPECT_DOUBLE_EQ(tone.getSegment(0)->fadeOutSeconds, fresh->fadeOutSeconds);

    // A further fade edit ended with OK marks the session: closing asks, No ends it.
    const FadeRun::Dialog again = run.open(saved, "i", "Fade In");
    ASSERT_NE(again.id, 0u) << errors();
    ASSERT_TRUE(run.clickAndEnd(again, kLogTileX, kLogTileY, kOkX, "Fade In"));
    ASSERT_TRUE(sendDeleteWindow(saved));
    const unsigned long question = findWindow("ORVEN Studio", 10, run.folder);
    ASSERT_NE(question, 0u) << "the save question";
    ASSERT_TRUE(sendTo(question, {"key", "--delay", "100", "Tab", "Return"}));
    EXPECT_EQ(waitForExit(studio, 20000), 0) << errors();
    EXPECT_EQ(errors().find("Sanitizer"), std::string::npos) << errors();
}
