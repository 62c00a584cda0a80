// Two new tracks with a segment each, the session length, notes, Save with a new name, a
// start without a question, Open and Save As on the real program, through its own file
// choosers.
#include "shell/tests/display/ProgramScreen.h"

#include "core/base/Registry.h"
#include "core/model/OrvenDoc.h"
#include "core/model/TrackTypes.h"
#include "platform/settings/SettingsStore.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace programrun;

namespace {

namespace fs = std::filesystem;

// The session button of the toolbar and the Notes row of its menu, at scale 1.
constexpr int kSessionButtonX = 220, kSessionButtonY = 26;
constexpr int kNotesRowX = 300, kNotesRowY = 189;
constexpr int kSessionLengthRowY = 79;
// In the session-length dialog: the time box and OK.
constexpr int kTimeBoxX = 338, kTimeBoxY = 25, kLengthOkX = 112, kLengthOkY = 235;
const Shot::Rgb kSessionFilesProgramRowGrey{60, 60, 60}, kSelectedRowGrey{80, 80, 80};

// Where each track row's fill starts down a column of the tracks pane.
std::vector<int> rowTops(const Shot& screen, int x) {
    const auto isRow = [&](int y) {
        return screen.at(x, y) == kSessionFilesProgramRowGrey ||
               screen.at(x, y) == kSelectedRowGrey;
    };
    std::vector<int> tops;
    for (int y = 60; y < 698; ++y)
        if (isRow(y) && !isRow(y - 1))
            tops.push_back(y);
    return tops;
}
constexpr int kSessionFilesProgramSaveAsButtonX = 143, kSessionFilesProgramSaveAsButtonY = 26;

struct Studio {
    fs::path folder;
    fs::path data;
    fs::path config;

    std::vector<std::string> environment() const {
        std::vector<std::string> env = programEnvironment(data);
        std::erase_if(
            env, [](const std::string& entry) { return entry.rfind("XDG_CONFIG_HOME=", 0) == 0; });
        env.push_back("XDG_CONFIG_HOME=" + config.string());
        return env;
    }
    pid_t start() const {
        return spawn({ORVEN_STUDIO_PROGRAM}, environment(), folder / "out.txt", folder / "err.txt");
    }
    std::string errors() const { return readText(folder / "err.txt"); }
    // Points are in the main window's own coordinates, as the desktop's.
    bool xdotool(const std::vector<std::string>& arguments) const {
        return desktop().xdotool(arguments);
    }
};

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool waitForFile(const fs::path& file, int limitMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!fs::exists(file)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

} // namespace

TEST(SessionFilesProgramTest, NotesSaveUnderANewNameReopenAndSaveAsTheSameBytes) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    Studio studio;
    studio.folder = testsupport::freshFolder("session-files");
    studio.data = studio.folder / "data";
    studio.config = studio.folder / "config";
    const fs::path sessions = studio.folder / "sessions";
    fs::create_directories(sessions);
    {
        platform::settings::Store settings(studio.config / "tavrinoch" / "orven-studio-7.conf");
        settings.write(kRegistryKeyPath, "MsgHelp", "1");
        settings.write(kRegistryKeyPath, "FolderSessions", sessions.string());
    }

    pid_t program = studio.start();
    ASSERT_GT(program, 0);
    unsigned long window = findWindow("Untitled - ORVEN Studio", 20, studio.folder);
    ASSERT_NE(window, 0u) << studio.errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // A new session over the untouched one asks nothing.
    ASSERT_TRUE(sendTo(window, {"key", "ctrl+n"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(findWindow("Untitled - ORVEN Studio", 5, studio.folder), window);

    // T, Tone; T, Noise: the kinds' rows in the track-type list, a seventh of it each.
    for (const int kind : {TypeTrack::Tone, TypeTrack::Noise}) {
        ASSERT_TRUE(sendTo(window, {"key", "t"}));
        const unsigned long picker = findWindow("Select New Track Type", 10, studio.folder);
        ASSERT_NE(picker, 0u) << studio.errors();
        const Geometry list = windowGeometry(studio.folder, picker);
        ASSERT_GT(list.height, 0);
        ASSERT_TRUE(
            studio.xdotool({"mousemove", std::to_string(list.x + list.width / 2),
                            std::to_string(list.y + list.height * (2 * kind + 1) / 14), "sleep",
                            "0.2", "click", "1", "sleep", "0.5", "mousemove", "1700", "1000"}));
    }
    // A segment dragged into each of the two new rows, the last two.
    Shot screen =
        grabWhen(studio.folder, [](const Shot& s) { return rowTops(s, 1300).size() == 9; });
    std::vector<int> tops = rowTops(screen, 1300);
    ASSERT_EQ(tops.size(), 9u);
    for (const int row : {7, 8}) {
        const int y = tops[row] + 20;
        ASSERT_TRUE(desktop().drag({{600, y}, {700, y}, {800, y}}));
    }

    // Session Length 00:30:00, OK.
    ASSERT_TRUE(studio.xdotool({"mousemove", std::to_string(kSessionButtonX),
                                std::to_string(kSessionButtonY), "click", "1"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(studio.xdotool({"mousemove", std::to_string(kNotesRowX),
                                std::to_string(kSessionLengthRowY), "click", "1"}));
    const unsigned long lengthDialog = findWindow("Session Length", 10, studio.folder);
    ASSERT_NE(lengthDialog, 0u) << studio.errors();
    const Geometry length = windowGeometry(studio.folder, lengthDialog);
    ASSERT_TRUE(
        studio.xdotool({"mousemove", std::to_string(length.x + kTimeBoxX),
                        std::to_string(length.y + kTimeBoxY), "click", "1", "sleep", "0.3"}));
    ASSERT_TRUE(studio.xdotool({"type", "--delay", "50", "003000"}));
    ASSERT_TRUE(studio.xdotool({"mousemove", std::to_string(length.x + kLengthOkX),
                                std::to_string(length.y + kLengthOkY), "click", "1"}));
    ASSERT_TRUE(windowGoes(studio.folder, "Session Length"));

    // Notes: a line, Escape.
    ASSERT_TRUE(studio.xdotool({"mousemove", std::to_string(kSessionButtonX),
                                std::to_string(kSessionButtonY), "click", "1"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(studio.xdotool(
        {"mousemove", std::to_string(kNotesRowX), std::to_string(kNotesRowY), "click", "1"}));
    const unsigned long notes = findWindow("Session Notes", 10, studio.folder);
    ASSERT_NE(notes, 0u) << studio.errors();
    ASSERT_TRUE(sendTo(notes, {"type", "Breathe in slowly."}));
    // The typed line as the notes window shows it, read in its top-left quarter (OCR may
    // take the full stop for a comma).
    const testsupport::display::Rect notesArea = desktop().geometry(notes);
    const std::string shown = desktop().waitForText(
        {notesArea.x, notesArea.y, notesArea.width / 2, notesArea.height / 4},
        [](const std::string& text) { return text.find("Breathe in slowly") != std::string::npos; },
        std::chrono::seconds(6), testsupport::display::TextLayout::Block);
    EXPECT_NE(shown.find("Breathe in slowly"), std::string::npos) << shown;
    ASSERT_TRUE(sendTo(notes, {"key", "Escape"}));

    // The name chooser takes a name; the file is written and the caption follows.
    const auto saveAs = [&](const std::string& name) {
        const unsigned long chooser = findWindow("Save As", 10, studio.folder);
        ASSERT_NE(chooser, 0u) << studio.errors();
        ASSERT_TRUE(sendTo(chooser, {"key", "ctrl+a", "type", name + ".orv"}));
        // As in the Open chooser below: the name's completion settles before Return.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(sendTo(chooser, {"key", "Return"}));
        ASSERT_TRUE(waitForFile(sessions / (name + ".orv")));
        EXPECT_NE(findWindow(name + " - ORVEN Studio", 10, studio.folder), 0u);
    };

    // Ctrl+S on the untitled session asks for a name.
    ASSERT_TRUE(sendTo(window, {"key", "ctrl+s"}));
    saveAs("a");

    // Saved, the session closes without a question.
    ASSERT_TRUE(sendDeleteWindow(window));
    EXPECT_EQ(waitForExit(program, 20000), 0) << studio.errors();

    program = studio.start();
    ASSERT_GT(program, 0);
    window = findWindow("Untitled - ORVEN Studio", 20, studio.folder);
    ASSERT_NE(window, 0u) << studio.errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(sendTo(window, {"key", "ctrl+o"}));
    const unsigned long open = findWindow("Open a session file", 10, studio.folder);
    ASSERT_NE(open, 0u) << studio.errors();
    ASSERT_TRUE(sendTo(open, {"type", (sessions / "a.orv").string()}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(sendTo(open, {"key", "Return"}));
    window = findWindow("a - ORVEN Studio", 10, studio.folder);
    ASSERT_NE(window, 0u) << studio.errors();

    ASSERT_TRUE(studio.xdotool({"mousemove", std::to_string(kSessionFilesProgramSaveAsButtonX),
                                std::to_string(kSessionFilesProgramSaveAsButtonY), "click", "1"}));
    saveAs("b");
    ASSERT_TRUE(sendDeleteWindow(window));
    EXPECT_EQ(waitForExit(program, 20000), 0) << studio.errors();

    EXPECT_EQ(bytesOf(sessions / "a.orv"), bytesOf(sessions / "b.orv"));
    COrvenDoc read;
    ASSERT_TRUE(read.OnOpenDocument((sessions / "a.orv").string()));
    EXPECT_EQ(read.notes, "Breathe in slowly.");
    EXPECT_EQ(read.length, 1800);
    ASSERT_EQ(read.tracks.getCount(), kTrackTypeCount + 2);
    for (const int row : {7, 8}) {
        const CTrack& track = read.tracks.getTrack(row);
        EXPECT_EQ(track.type, row == 7 ? TypeTrack::Tone : TypeTrack::Noise) << row;
        EXPECT_EQ(track.segments.getCount(), 1) << row;
    }
    EXPECT_EQ(studio.errors().find("Sanitizer"), std::string::npos) << studio.errors();
}
