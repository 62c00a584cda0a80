/*
 * Runs a private copy of the studio against a loopback web service and checks both sides of each
 * exchange: what the service recorded and what is left on the screen and on disk. The fixture lays
 * out programs, settings and server; a test then stores the service's answers, and does so before
 * it starts the studio, which may ask at once. The update test follows a signed file from the
 * server to the updater's log. The crash tests share one helper that kills the studio and waits
 * for the first upload, then look at how Faultpost ends with and without a failing service.
 */
#include "core/base/Registry.h"
#include "online/UpdateSignature.h"
#include "online/WebService.h"
#include "online/tests/LoopbackServer.h"
#include "online/tests/TestReleaseKey.h"
#include "platform/settings/SettingsStore.h"
#include "shell/tests/display/ProgramRun.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <algorithm>
#include <map>
#include <set>

using namespace programrun;
namespace fs = std::filesystem;

namespace {

constexpr const char* kInstallationId = "5eed5eed5eed5eed";
// The update page names just the version, so this file name has to be the one the studio asks for;
// the download, its .sig and the copy in Temp all carry it.
constexpr const char* kUpdateName = "ORVEN_Studio_Update_7-10.exe";

// The studio run as a new user would: from a copy in a scratch folder beside Faultpost and a
// stub updater, with its own data and settings, against a loopback service.
struct OnlineProgramTest : ::testing::Test {
    fs::path folder, program, data, reports;
    TestReleaseKey key;
    std::unique_ptr<LoopbackServer> server;

    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs the X server of test.sh";
        // Faultpost outlives the crashed studio; it becomes this process's child.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        // The studio and Faultpost get all their paths from this folder, so reports or settings of
        // an earlier run cannot change the counts below.
        folder = testsupport::freshFolder("online-program");
        program = folder / "program";
        data = folder / "data";
        reports = data / "Tavrinoch" / "Orven Studio" / "Crash Report";
        fs::create_directories(program);
        fs::copy_file(ORVEN_STUDIO_PROGRAM, program / "OrvenStudio");
        fs::copy_file(ORVEN_FAULTPOST_PROGRAM, program / "Faultpost");
        fs::copy_file(ORVEN_PROGRAM_STUB, program / "Orven Studio Updater");
        // Has to lie under the XDG_CONFIG_HOME that environment() sets, or the studio would start
        // without the test's key and installation id.
        platform::settings::Store settings(folder / "config" / "tavrinoch" / "orven-studio-7.conf");
        // The public half of the key that signs the update in the test, so that its signature can
        // be verified.
        settings.write(kServiceSettingsGroup, kUpdatePublicKeyKey, key.publicKey());
        settings.write(kRegistryKeyPath, "InstallationId", kInstallationId);
        // As after a first start: the welcome page was shown.
        settings.write(kRegistryKeyPath, "MsgHelp", "1");
        server = std::make_unique<LoopbackServer>(folder / "records");
        ASSERT_NE(server->port(), 0);
    }
    // After a skipped SetUp the pointer is still empty, and resetting it does nothing.
    void TearDown() override { server.reset(); }

    std::vector<std::string> environment() const {
        std::vector<std::string> env = programEnvironment(data, kServiceAddressVariable);
        // The inherited entry goes first: with two entries of one name, a lookup commonly finds
        // the earlier one, and the user's own settings would be used.
        std::erase_if(
            env, [](const std::string& entry) { return entry.rfind("XDG_CONFIG_HOME=", 0) == 0; });
        env.push_back("XDG_CONFIG_HOME=" + (folder / "config").string());
        env.push_back(std::string(kServiceAddressVariable) + "=" + server->base());
        return env;
    }
    pid_t startStudio() const {
        return spawn({(program / "OrvenStudio").string()}, environment(), folder / "out.txt",
                     folder / "err.txt");
    }
    std::string errors() const { return readText(folder / "err.txt"); }

    void clickAt(unsigned long window, int x, int y) const {
        EXPECT_EQ(runToEnd({"xdotool", "mousemove", "--window", std::to_string(window),
                            std::to_string(x), std::to_string(y), "click", "1"},
                           folder),
                  0);
    }
    static bool waitFor(const std::function<bool()>& done, int limitMs = 20000) {
        // The condition is asked before the clock, so it is tried at least once, and once more
        // after a sleep that ran past the limit. A condition that blocks is not cut short.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    std::set<std::string> reportNames() const {
        std::set<std::string> names;
        std::error_code error;
        // With the error code a folder that does not exist gives an empty set instead of an
        // exception. Sub-folders are listed as well, hence "keep" in the expected sets.
        for (const auto& entry : fs::directory_iterator(reports, error))
            names.insert(entry.path().filename().string());
        return names;
    }
    // A crash-report folder with an older report and a sub-folder, then the studio killed.
    void crashTheStudio() {
        fs::create_directories(reports / "keep");
        std::ofstream(reports / "CrashReport_1600000000.dmp") << "MDMP older";
        const pid_t studio = startStudio();
        ASSERT_GT(studio, 0);
        ASSERT_NE(findWindow("Untitled - ORVEN Studio", 20, folder), 0u) << errors();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(::kill(studio, SIGSEGV), 0);
        // A death by signal is told as 128 plus its number: 139 for SIGSEGV, which is 11.
        EXPECT_EQ(waitForExit(studio, 30000), 128 + SIGSEGV) << errors();
        // The upload may arrive after the studio has ended, so it is waited for. The entries of
        // puts() are the numbers in the record names: entry n has its content in put-n.body.
        ASSERT_TRUE(waitFor([this] { return server->puts().size() == 1; })) << errors();
        const auto query = server->putQuery(server->puts()[0]);
        EXPECT_EQ(query.at("version"), "7.9");
        EXPECT_EQ(query.at("key"), kInstallationId);
        EXPECT_EQ(
            server->record("put-" + std::to_string(server->puts()[0]) + ".body").rfind("MDMP", 0),
            0u);
    }
};

// Text read from the screen breaks where the window wraps it; with spaces for the breaks a
// sentence can be searched for whole.
std::string flat(std::string text) {
    for (char& c : text)
        c = c == '\n' ? ' ' : c;
    return text;
}

// The pixels of the warning icon's orange inside a window's area of the shot.
int warningPixels(const Screenshot& shot, const Rect& area) {
    int count = 0;
    for (int y = area.y; y < area.bottom(); ++y)
        for (int x = area.x; x < area.right(); ++x) {
            const Screenshot::Rgb c = shot.at(x, y);
            // Red above 200, green from 81 to 199 and blue below 90: (255, 160, 0) counts, while
            // yellow (255, 255, 0) fails on green and white on blue.
            count += c.r > 200 && c.g > 80 && c.g < 200 && c.b < 90 ? 1 : 0;
        }
    return count;
}

} // namespace

TEST_F(OnlineProgramTest, UpdateNowStartsTheUpdaterOnTheVerifiedFileAndTheStudioEnds) {
    const std::string update = "MZ update 7.10 " + std::string(200000, 'u');
    // The crash reports give the running version as 7.9. Compared as text "7.10" would sort before
    // it, so the offer also shows that the parts are compared as numbers.
    server->store("whats-new.html", "<meta name=\"softwareVersion\" content=\"7.10\">");
    server->store(std::string("downloads/") + kUpdateName, update);
    server->store(std::string("downloads/") + kUpdateName + ".sig", key.sign(update));
    const pid_t studio = startStudio();
    ASSERT_GT(studio, 0);
    const unsigned long dialog = findWindow("Software Update", 30, folder);
    ASSERT_NE(dialog, 0u) << errors();
    // "Update now": 14, 166, 80 x 16 dialog units.
    clickAt(dialog, 81, 283);
    EXPECT_EQ(waitForExit(studio, 30000), 0) << errors();

    const fs::path log = program / "Orven Studio Updater.log";
    // The updater runs on after the studio's end. The hash is the last line of its log, so the
    // lines above it are there once it shows.
    ASSERT_TRUE(waitFor([&] { return readText(log).find("sha256 ") != std::string::npos; }));
    const std::string downloaded =
        (data / "Tavrinoch" / "Orven Studio" / "Temp" / kUpdateName).string();
    // Compared whole, so a further argument, another open descriptor beside 0, 1 and 2 or a single
    // changed byte of the download fails.
    EXPECT_EQ(readText(log), "arg " + (program / "Orven Studio Updater").string() + "\narg " +
                                 downloaded + "\nfds 0 1 2\nsha256 " +
                                 TestReleaseKey::sha256(update) + "\n");
    bool announced = false;
    // The announcement has no fixed place among the posts, so the first 19 are searched and one
    // hit is kept.
    for (int post = 1; post < 20; ++post)
        announced |=
            server->record("post-" + std::to_string(post) + ".payload")
                .find("|New version is available - restarting the program.") != std::string::npos;
    EXPECT_TRUE(announced);
    EXPECT_EQ(errors().find("Sanitizer"), std::string::npos) << errors();
}

TEST_F(OnlineProgramTest, ACrashIsReportedWithoutAWindowAndOnlyItsFilesGo) {
    crashTheStudio();
    // The new dump is deleted after its upload, so the folder is polled until just the two older
    // entries remain.
    ASSERT_TRUE(waitFor([this] {
        return reportNames() == std::set<std::string>{"CrashReport_1600000000.dmp", "keep"};
    })) << errors();
    EXPECT_EQ(findWindow("ORVEN Studio", 2, folder), 0u);
    EXPECT_EQ(server->puts().size(), 1u);
}

TEST_F(OnlineProgramTest, AFailedReportShowsFaultpostWhoseUploadRetries) {
    // Set before the crash, so that the very first upload is refused.
    server->store("put-status", "500");
    crashTheStudio();
    const unsigned long window = findWindow("ORVEN Studio", 20, folder);
    ASSERT_NE(window, 0u) << errors();
    // The dump that was sent is the one left in the folder.
    std::string dump;
    for (const std::string& name : reportNames()) {
        if (name != "CrashReport_1600000000.dmp" && name.rfind("CrashReport_", 0) == 0)
            dump = name;
    }
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(readText(reports / dump),
              server->record("put-" + std::to_string(server->puts()[0]) + ".body"));

    // The text (40, 18, 239 x 48) and both buttons (23 and 171, 73, 125 x 32 dialog units)
    // read on the screen: both paragraphs whole, each button's name on its button.
    const Rect inside = desktop().geometry(window);
    // The parts are relative to the window and moved by its place on the screen, taken once above;
    // the window must not move between the reads.
    const auto read = [&](Rect part, TextLayout layout, const std::string& wanted) {
        const Rect area{inside.x + part.x, inside.y + part.y, part.width, part.height};
        return flat(desktop().waitForText(
            area,
            [&](const std::string& text) { return flat(text).find(wanted) != std::string::npos; },
            6s, layout));
    };
    // A dialog unit is 1.5 pixels across and 1.625 down here: 40, 18 becomes 60, 29.
    const std::string text = read({60, 29, 360, 78}, TextLayout::Block,
                                  "Make sure your computer is connected to the Internet.");
    EXPECT_NE(text.find("Make sure your computer is connected to the Internet."), std::string::npos)
        << text;
    EXPECT_NE(text.find("Unfortunately, there was a problem with ORVEN Studio."), std::string::npos)
        << text;
    EXPECT_EQ(read({34, 118, 188, 52}, TextLayout::Line, "Upload the program data"),
              "Upload the program data");
    EXPECT_EQ(read({256, 118, 188, 52}, TextLayout::Line, "Open the folder with the data file"),
              "Open the folder with the data file");

    const std::string pidText = [&] {
        runToEnd({"xdotool", "getwindowpid", std::to_string(window)}, folder);
        return readText(folder / "run-out.txt");
    }();
    ASSERT_FALSE(pidText.empty());
    // The test did not start Faultpost itself; its process id, with the subreaper setting of
    // SetUp, lets the end of the test wait for its exit code.
    const pid_t faultpost = std::stoi(pidText);
    // The service still fails: "Upload failed" with the warning icon, and the window stays.
    clickAt(window, 128, 145);
    const unsigned long failed = findWindow("Upload failed", 20, folder);
    ASSERT_NE(failed, 0u) << errors();
    const Rect box = desktop().geometry(failed);
    // A window can be found by its title before its content is painted, so the shot is repeated
    // until the icon shows.
    const Screenshot boxShot =
        desktop().grabWhen([&](const Screenshot& shot) { return warningPixels(shot, box) > 200; });
    EXPECT_GT(warningPixels(boxShot, box), 200);
    EXPECT_NE(flat(desktop().waitForText(
                       box,
                       [](const std::string& read) {
                           return flat(read).find("Upload failed") != std::string::npos;
                       },
                       6s, TextLayout::Block))
                  .find("Upload failed"),
              std::string::npos);
    // OK, the box's one button, as its close box does.
    ASSERT_TRUE(sendDeleteWindow(failed));
    // The box has to be gone before the next click, which is meant for the window beneath it.
    ASSERT_TRUE(desktop().windowGoes(failed));
    EXPECT_EQ(server->puts().size(), 2u);

    server->store("put-status", "200");
    // The middle of the upload button again: (23 + 62.5) x 1.5 is 128 and (73 + 16) x 1.625 is
    // 145.
    clickAt(window, 128, 145);
    const unsigned long note = findWindow("Upload successful", 20, folder);
    ASSERT_NE(note, 0u) << errors();
    // OK, the box's one button, as its close box does.
    ASSERT_TRUE(sendDeleteWindow(note));
    EXPECT_EQ(waitForExit(faultpost, 10000), 0) << errors();
    EXPECT_EQ(reportNames(), (std::set<std::string>{"CrashReport_1600000000.dmp", "keep"}));
    // One upload from the crash and one from each click; the dump stayed through the two refusals
    // and went after the third.
    EXPECT_EQ(server->puts().size(), 3u);
}
