// A session exported from the toolbar lands in "End of Export" on the real program: the
// new file is renamed, a taken name is refused, a move into a folder that holds the name
// fails and one onto another file system moves it, and Finish closes the dialog.
#include "shell/tests/display/ProgramRun.h"
#include "shell/tests/display/ProgramScreen.h"

#include "core/base/Registry.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using namespace programrun;

namespace {

// The toolbar's Export at scale 1.
constexpr int kExportButtonX = 468, kExportButtonY = 30;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The screen as a PNG picture in test-artefacts/ of the test's working folder, which stays
// after the run.
void keepScreenshot(const fs::path& folder, const std::string& name) {
    const Shot shot = grab(folder);
    ASSERT_TRUE(shot.valid());
    const fs::path artefacts = fs::current_path() / "test-artefacts";
    fs::create_directories(artefacts);
    runToEnd({"ffmpeg", "-y", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgb24",
              "-video_size", "1920x1080", "-i", (folder / "screen.rgb").string(),
              (artefacts / ("export-end-" + name + ".png")).string()},
             folder);
}

// Twelve seconds of one tone, saved by the document's own code.
void writeSession(const fs::path& path) {
    COrvenDoc doc;
    doc.length = 12;
    const int track = doc.tracks.addTrack(-1, TypeTrack::Tone);
    std::unique_ptr<CSegment> made = CSegments::createSegment(TypeTrack::Tone);
    auto& tone = static_cast<CSegmentTone&>(*made);
    tone.start = 0.0;
    tone.end = 1.0;
    tone.carrier.setValue(220.0);
    doc.tracks.getTrack(track).segments.insertSegment(std::move(made));
    ASSERT_TRUE(doc.OnSaveDocument(path.string()));
}

bool otherFileSystem(const fs::path& a, const fs::path& b) {
    struct stat x {
    }, y{};
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev != y.st_dev;
}

struct Studio {
    fs::path folder;
    bool xdotool(const std::vector<std::string>& arguments) const {
        return programrun::xdotool(folder, arguments);
    }
    // Keys go to the window under the pointer: there is no window manager to focus one.
    bool typeInto(unsigned long window, const std::vector<std::string>& steps) const {
        std::vector<std::string> all = {"windowfocus", "--sync", std::to_string(window)};
        all.insert(all.end(), steps.begin(), steps.end());
        return xdotool(all);
    }
    bool clickAt(int x, int y) const {
        return xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    }
    std::string errors() const { return readText(folder / "err.txt"); }
};

} // namespace

TEST(ExportEndProgramTest, RenameRefuseMoveAndFinishAfterAnExport) {
    if (!std::getenv("DISPLAY") || !std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the X and sound servers of test.sh";
    Studio studio{testsupport::freshFolder("export-end-program")};
    const fs::path& folder = studio.folder;
    const fs::path exports = folder / "exports";
    const fs::path holding = folder / "holding";
    fs::create_directories(exports);
    fs::create_directories(holding);
    const fs::path elsewhere =
        fs::path("/dev/shm") / ("orven-export-end-" + std::to_string(::getpid()));
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    struct Cleanup {
        fs::path path;
        ~Cleanup() { fs::remove_all(path); }
    } cleanup{elsewhere};
    writeSession(folder / "calmtest.orv");

    std::vector<std::string> env = programEnvironment(folder / "data");
    usePrivateSettings(env, folder / "config");
    {
        platform::settings::Store settings(folder / "config" / "tavrinoch" / "orven-studio-7.conf");
        settings.write(kRegistryKeyPath, "FolderExport", exports.string());
        settings.write(kRegistryKeyPath, "OptionsExportFormatType", "1");
    }
    const pid_t program =
        spawn({ORVEN_STUDIO_PROGRAM}, env, folder / "out.txt", folder / "err.txt");
    ASSERT_GT(program, 0);
    unsigned long window = findWindow("Untitled - ORVEN Studio", 20, folder);
    ASSERT_NE(window, 0u) << studio.errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    ASSERT_TRUE(studio.typeInto(window, {"key", "ctrl+o"}));
    const unsigned long open = findWindow("Open a session file", 10, folder);
    ASSERT_NE(open, 0u) << studio.errors();
    ASSERT_TRUE(studio.typeInto(open, {"type", (folder / "calmtest.orv").string()}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(studio.typeInto(open, {"key", "Return"}));
    window = findWindow("calmtest - ORVEN Studio", 10, folder);
    ASSERT_NE(window, 0u) << studio.errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    ASSERT_TRUE(studio.clickAt(kExportButtonX, kExportButtonY));
    const unsigned long end = findWindow("End of Export", 60, folder);
    ASSERT_NE(end, 0u) << studio.errors();
    ASSERT_EQ(namesIn(exports).size(), 1u);
    const std::string exported = namesIn(exports)[0];
    EXPECT_EQ(fs::path(exported).extension(), ".mp3") << exported;
    const std::string content = bytesOf(exports / exported);
    EXPECT_GT(content.size(), 100000u) << "twelve seconds at 192 kbps";
    keepScreenshot(folder, "end-of-export");

    // Points of the dialog from its size in dialog units (320 x 250).
    const Geometry g = windowGeometry(folder, end);
    ASSERT_GT(g.width, 300);
    const auto at = [&](double x, double y) {
        return studio.clickAt(g.x + int(x * g.width / 320), g.y + int(y * g.height / 250));
    };
    const auto rename = [&](const std::string& name) {
        ASSERT_TRUE(at(60, 43));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(studio.typeInto(end, {"type", name}));
        ASSERT_TRUE(studio.typeInto(end, {"key", "Return"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    };
    const auto answerBox = [&] {
        const unsigned long box = findWindow("ORVEN Studio", 10, folder);
        ASSERT_NE(box, 0u) << "a message box";
        // Return presses only a button the user moved to.
        ASSERT_TRUE(studio.typeInto(box, {"key", "Tab", "key", "Return"}));
        // That box, not any window of its name, goes; the dialog is on top again.
        const bool gone = [&] {
            for (int attempt = 0; attempt < 50; ++attempt) {
                if (runToEnd({"xdotool", "search", "--onlyvisible", "--name", kBoxTitle}, folder) !=
                        0 ||
                    readText(folder / "run-out.txt").find(std::to_string(box)) == std::string::npos)
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            return false;
        }();
        ASSERT_TRUE(gone);
        ASSERT_TRUE(studio.xdotool({"windowraise", std::to_string(end)}));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    };
    const auto moveTo = [&](const fs::path& target) {
        ASSERT_TRUE(at(283, 75));
        const unsigned long chooser = findWindow("Select destination folder", 10, folder);
        ASSERT_NE(chooser, 0u) << studio.errors();
        ASSERT_TRUE(studio.typeInto(chooser, {"key", "ctrl+l", "type", target.string() + "/"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(studio.typeInto(chooser, {"key", "Return"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Return may only have opened the folder; Select takes it then.
        if (xdotool(folder, {"search", "--onlyvisible", "--name", "^Select destination folder$"})) {
            ASSERT_TRUE(studio.typeInto(chooser, {"key", "alt+s"}));
        }
        ASSERT_TRUE(windowGoes(folder, "^Select destination folder$"));
    };

    rename("calm");
    EXPECT_EQ(namesIn(exports), std::vector<std::string>{"calm.mp3"});
    EXPECT_EQ(bytesOf(exports / "calm.mp3"), content);

    std::ofstream(exports / "taken.mp3") << "another export";
    rename("taken");
    answerBox();
    EXPECT_EQ(namesIn(exports), (std::vector<std::string>{"calm.mp3", "taken.mp3"}));
    EXPECT_EQ(bytesOf(exports / "calm.mp3"), content);
    EXPECT_EQ(bytesOf(exports / "taken.mp3"), "another export");

    std::ofstream(holding / "calm.mp3") << "held";
    moveTo(holding);
    answerBox();
    EXPECT_EQ(bytesOf(exports / "calm.mp3"), content);
    EXPECT_EQ(bytesOf(holding / "calm.mp3"), "held");

    moveTo(elsewhere);
    answerBox();
    EXPECT_EQ(bytesOf(elsewhere / "calm.mp3"), content);
    EXPECT_FALSE(fs::exists(exports / "calm.mp3"));
    if (!otherFileSystem(elsewhere, exports))
        ADD_FAILURE() << "/dev/shm is on the export folder's file system: no move across";
    keepScreenshot(folder, "after-move");

    // Finish, the last row.
    ASSERT_TRUE(at(160, 90 + (4 * 35 + 17) * 250.0 / g.height));
    EXPECT_TRUE(windowGoes(folder, "^End of Export$"));

    ASSERT_TRUE(sendDeleteWindow(window));
    EXPECT_EQ(waitForExit(program, 20000), 0) << studio.errors();
    EXPECT_EQ(studio.errors().find("Sanitizer"), std::string::npos) << studio.errors();
}
