// Failures a user meets on the real program say so in a box: the web-page rows of the Support
// menu without a web address, the presets' Open Folder and End of Export's containing folder
// on a desktop without a file manager, and an export whose folder cannot be made; a folder
// that has gone is made again.
#include "shell/tests/display/StudioDesk.h"

#include "online/WebService.h"
#include "platform/settings/SettingsStore.h"
#include "testsupport/AudioFiles.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace studiodesk;

namespace {

// The toolbar's Support button (as in the start-up test) and its web-page rows: Tutorials
// first, the web site and Contact Us below three rows and a separator.
constexpr Point kFailureSupportButton{702, 26};
struct WebRow {
    const char* name;
    Point at;
};
const WebRow kWebRows[] = {
    {"Tutorials (online)", menuRow(kFailureSupportButton, 0, 0)},
    {"ORVEN Web Site", menuRow(kFailureSupportButton, 3, 1)},
    {"Contact Us", menuRow(kFailureSupportButton, 4, 1)},
};

std::string withoutSpaces(std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
}

// The text a box shows, read until it holds every one of the texts wanted; a long path may
// wrap anywhere, so spaces and line ends are left out on both sides.
std::string failureBoxText(WindowId box, const std::vector<std::string>& wanted) {
    const auto holdsAll = [&](const std::string& text) {
        return std::all_of(wanted.begin(), wanted.end(), [&](const std::string& part) {
            return withoutSpaces(text).find(withoutSpaces(part)) != std::string::npos;
        });
    };
    const std::string text =
        desktop().waitForText(desktop().geometry(box), holdsAll, 6s, TextLayout::Block);
    return holdsAll(text) ? std::string() : text;
}

// The box holds the texts and Enter on its OK closes it.
testing::AssertionResult failureBoxSays(const Studio& studio,
                                        const std::vector<std::string>& wanted) {
    const WindowId box = studio.box();
    if (box == 0)
        return testing::AssertionFailure() << "no box\n" << studio.errors();
    const std::string misread = failureBoxText(box, wanted);
    if (!desktop().answer(box, {"Return"}))
        return testing::AssertionFailure() << "OK did not close the box";
    if (!misread.empty())
        return testing::AssertionFailure() << "the box reads: " << misread;
    return testing::AssertionSuccess();
}

std::vector<std::string> failureNamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    return names;
}

// The program that opens folders on this desktop, empty for none: test.sh's desktop has no
// file manager, so opening a folder fails there.
std::string folderOpener() {
    g_autoptr(GAppInfo) opener = g_app_info_get_default_for_type("inode/directory", FALSE);
    const char* id = opener ? g_app_info_get_id(opener) : nullptr;
    return opener ? (id ? id : "(unnamed)") : "";
}

bool skipWithoutDesktop() {
    return !std::getenv("DISPLAY") || !std::getenv("PULSE_SERVER");
}

} // namespace

TEST(FailureMessagesProgramTest, TheWebPageRowsSayThatNoWebAddressIsSet) {
    if (skipWithoutDesktop())
        GTEST_SKIP() << "needs the X and sound servers of test.sh";
    const fs::path folder = testsupport::freshFolder("failure-web-address");
    // The base address empty in the settings, and none from the environment.
    platform::settings::Store(folder / "config" / "tavrinoch" / "orven-studio-7.conf")
        .write(kServiceSettingsGroup, kServiceBaseAddressKey, "");
    ProgramSetup setup;
    setup.environment = {std::string(kServiceAddressVariable) + "="};
    Studio studio(folder, setup);
    ASSERT_TRUE(studio.open());

    for (const WebRow& row : kWebRows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(studio.menu(kFailureSupportButton, row.at));
        EXPECT_TRUE(failureBoxSays(studio, {"No web address is set for this page."}));
        EXPECT_TRUE(desktop().waitForFocus(studio.main()));
    }
    EXPECT_EQ(studio.boxesShown(), 0);
    studio.quit();
}

TEST(FailureMessagesProgramTest, OpenFolderOfThePresetsNamesTheFolderItCouldNotOpen) {
    if (skipWithoutDesktop())
        GTEST_SKIP() << "needs the X and sound servers of test.sh";
    ASSERT_EQ(folderOpener(), "") << "it would open the folder";
    const fs::path folder = testsupport::freshFolder("failure-presets-folder");
    Studio studio(folder);
    ASSERT_TRUE(studio.open());
    ASSERT_TRUE(studio.drawToneSegment());
    ASSERT_TRUE(studio.click(kPresetsButton));
    const WindowId presets = studio.window("Presets");
    ASSERT_NE(presets, 0u) << studio.errors();
    const Rect place = desktop().geometry(presets);

    // Open Folder: 7, 186, 58 x 15 dialog units.
    ASSERT_TRUE(studio.click(middleOf(onDialog(place, CRect(7, 186, 65, 201)))));
    // The whole path but the home's name, which OCR now and then reads as "nome".
    EXPECT_TRUE(failureBoxSays(
        studio, {"Failed to open the folder.", folder.string() + "/",
                 "/" + fs::relative(studio.presets(), studio.program().home()).string()}));
    EXPECT_TRUE(fs::is_directory(studio.presets()));
    // The dialog takes clicks again: Close, 183, 186, 58 x 15 dialog units.
    ASSERT_TRUE(desktop().waitForFocus(presets));
    ASSERT_TRUE(studio.click(middleOf(onDialog(place, CRect(183, 186, 241, 201)))));
    ASSERT_TRUE(desktop().windowGoes(presets));

    ASSERT_TRUE(studio.save(folder / "presets.orv"));
    EXPECT_EQ(studio.boxesShown(), 0);
    studio.quit();
}

TEST(FailureMessagesProgramTest, AnExportMakesItsGoneFolderAndNamesTheFoldersItCannotMakeOrOpen) {
    if (skipWithoutDesktop())
        GTEST_SKIP() << "needs the X and sound servers of test.sh";
    const fs::path folder = testsupport::freshFolder("failure-export-folder");
    // The settings name a folder whose parent is not there either.
    const fs::path gone = folder / "gone";
    const fs::path exports = gone / "exports";
    Studio studio(folder / "studio", withSettings({{"FolderExport", exports.string()},
                                                   {"OptionsExportFormatType", "0"}}));
    ASSERT_TRUE(studio.open());
    ASSERT_TRUE(studio.openToneSession(folder / "short.orv"));

    // The export goes into the folder made for it, with no box on the way.
    ASSERT_TRUE(studio.click(kExportButton));
    const WindowId end = studio.window("End of Export", 60s);
    ASSERT_NE(end, 0u) << studio.errors();
    EXPECT_EQ(studio.boxesShown(), 0);
    const std::vector<std::string> exported = failureNamesIn(exports);
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_EQ(fs::path(exported[0]).extension(), ".wav");
    const testsupport::SoundFile sound =
        testsupport::readSoundFile((exports / exported[0]).string());
    ASSERT_TRUE(sound.opened);
    EXPECT_NEAR(double(sound.frames) / sound.rate, 12.0, 0.05);
    // End of Export's command rows, 35 pixels each from 10, 90 dialog units.
    const Rect commands = onDialog(desktop().geometry(end), CRect(10, 90, 310, 206));
    const auto commandRow = [&](int row) {
        return Point{middleOf(commands).x, commands.y + row * 35 + 17};
    };

    // "Open the containing folder", the third row, names the folder it could not open.
    ASSERT_EQ(folderOpener(), "") << "it would open the folder";
    ASSERT_TRUE(studio.click(commandRow(2)));
    EXPECT_TRUE(failureBoxSays(studio, {"Failed to open the folder.", exports.string()}));
    ASSERT_TRUE(desktop().waitForFocus(end));
    // Finish, the fifth row.
    ASSERT_TRUE(studio.click(commandRow(4)));
    ASSERT_TRUE(desktop().windowGoes(end));

    // The folder goes and a file takes its parent's name: the next export names the folder.
    fs::remove_all(gone);
    std::ofstream(gone) << "a file";
    ASSERT_TRUE(studio.click(kExportButton));
    EXPECT_TRUE(failureBoxSays(studio, {"Failed to make the export folder.", exports.string()}));
    EXPECT_EQ(studio.window("End of Export", 2s), 0u);
    EXPECT_TRUE(desktop().waitForFocus(studio.main()));
    studio.quit();
}
