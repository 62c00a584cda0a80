// A refused Open on the real program: a damaged file and a FIFO chosen through Open each show
// the session file's refusal; the window stays the untitled session, a later Open asks
// nothing, and closing ends the program without asking to save.
#include "shell/tests/display/StudioDesk.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

using namespace studiodesk;

namespace {

struct Refused {
    const char* name;
    // Makes the file; false when it could not.
    bool (*make)(const fs::path& path);
    const char* text;
};

const Refused kRefused[] = {
    {"x.orv",
     [](const fs::path& path) { return static_cast<bool>(std::ofstream(path) << "\x13\x37"); },
     "The file ends unexpectedly; it is damaged or incomplete."},
    {"y.orv", [](const fs::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; },
     "Invalid ORVEN file."},
};

// OCR may read a capital beside the box's icon as a small letter.
std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The box's text, read until it holds the refusal.
std::string refusalShown(WindowId box, const std::string& text) {
    return lower(Studio::flat(desktop().waitForText(
        desktop().geometry(box),
        [&](const std::string& shown) {
            return lower(Studio::flat(shown)).find(lower(text)) != std::string::npos;
        },
        6s, TextLayout::Block)));
}

} // namespace

TEST(RefusedOpenProgramTest, RefusedFilesLeaveTheSessionUnmodified) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    const fs::path folder = testsupport::freshFolder("refused-open");
    Studio studio(folder);
    ASSERT_TRUE(studio.open());
    for (const Refused& refused : kRefused) {
        SCOPED_TRACE(refused.name);
        const fs::path path = folder / refused.name;
        ASSERT_TRUE(refused.make(path));
        // After the first refusal a question here would take the place of the chooser.
        ASSERT_TRUE(desktop().keysTo(studio.main(), {"ctrl+o"}));
        ASSERT_TRUE(desktop().chooseFile("Open a session file", path, studio.program().pid()))
            << "no chooser\n"
            << studio.errors();
        const WindowId box = studio.box();
        ASSERT_NE(box, 0u) << refused.text;
        const std::string shown = refusalShown(box, refused.text);
        EXPECT_NE(shown.find("session file"), std::string::npos) << shown;
        EXPECT_NE(shown.find(lower(refused.text)), std::string::npos) << shown;
        ASSERT_TRUE(desktop().answer(box, {"Return"}));
        EXPECT_EQ(desktop().title(studio.main()), "Untitled - ORVEN Studio");
    }

    // Closing asks nothing: the program ends by itself.
    ASSERT_TRUE(desktop().closeWindow(studio.main()));
    ASSERT_TRUE(desktop().waitUntil(
        [&] { return !studio.program().running() || studio.boxesShown() > 0; }, 15s));
    EXPECT_EQ(studio.boxesShown(), 0) << "a question on closing the untitled session";
    EXPECT_EQ(studio.program().waitForExit(5s), 0) << studio.errors();
    EXPECT_TRUE(studio.program().clean()) << studio.errors();
}
