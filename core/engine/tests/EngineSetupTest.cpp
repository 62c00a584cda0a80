/*
 * Runs setupEngine against a working installation and against damaged ones, and checks what it
 * returns: an empty list for success, otherwise one log line per problem. The tests change state
 * shared by the whole process, such as the installed probe, an environment variable and the
 * library folder, so the order of preparing, running and cleaning up matters.
 */
#include "core/engine/EngineSetup.h"

#include "PlaylistTestFiles.h"
#include "core/base/Folders.h"
#include "core/model/FileDurationProbe.h"
#include "testsupport/ScopedVariable.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(EngineSetup, LetsTheModelMeasureSoundFilesThroughTheReader) {
    const std::string file = gentest::constantFile(
        (testsupport::scratchFolder("setup") / "second.wav").string(), 0.25f, 22050, 22050);
    // Removes a probe left by earlier code, so a successful measurement below can only come from
    // the one setupEngine installs.
    installFileDurationProbe(nullptr);
    EXPECT_TRUE(setupEngine().empty());
    double seconds = 0.0;
    std::string error;
    ASSERT_TRUE(probeFileDuration(file, seconds, error)) << error;
    EXPECT_DOUBLE_EQ(seconds, 1.0);
}

TEST(EngineSetup, ReportsMissingInstalledDataAndAnUnmadeLibraryAsLogLines) {
    {
        // The inner block ends the changed data folder before the library is tested; otherwise the
        // missing-data lines would appear there too.
        const fs::path empty = testsupport::freshFolder("no-data");
        const testsupport::ScopedVariable data("ORVEN_DATA_DIR", empty.string());
        const std::string noise = empty.string() + "/Internals/Noise/";
        EXPECT_EQ(setupEngine(),
                  (std::vector<std::string>{"Soundfont missing - " + empty.string() +
                                                "/Soundfonts/ORVEN Studio.sf2",
                                            "Noise clip missing - " + noise + "Smooth.ogg",
                                            "Noise clip missing - " + noise + "Brown.ogg",
                                            "Noise clip missing - " + noise + "Pink.ogg",
                                            "Noise clip missing - " + noise + "White.ogg"}));
    }
    // A file where the sound library belongs.
    std::string library = getSoundLibraryFolder();
    // The path ends in a separator, which must go before a plain file can take the folder's name.
    library.pop_back();
    fs::remove_all(library);
    std::ofstream(library) << "in the way";
    const std::vector<std::string> failures = setupEngine();
    // Removed before the assertions, so a failure does not leave the file blocking later tests.
    fs::remove(library);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind("Sound library setup failed - Failed to ", 0), 0u) << failures[0];
}
