#include "core/base/Folders.h"
#include "core/base/Registry.h"
#include "testsupport/ScopedVariable.h"
#include "testsupport/ScratchFolder.h"

#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
class SettingsAndFolders : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = testsupport::scratchFolder("registry") / "settings.conf";
        fs::remove(file_);
        platform::settings::useSettingsFile(file_);
    }
    fs::path file_;
};
} // namespace

TEST_F(SettingsAndFolders, ValuesRoundTripAndMissingKeepsTheDefault) {
    std::string text = "default";
    EXPECT_FALSE(regReadString(RegHive::CurrentUser, "OptionsQualityType", text));
    EXPECT_EQ(text, "default");

    regWriteString(RegHive::CurrentUser, "OptionsQualityType", "2");
    EXPECT_TRUE(regReadString(RegHive::CurrentUser, "OptionsQualityType", text));
    EXPECT_EQ(text, "2");

    // The two hives are separate.
    std::string machine = "unchanged";
    EXPECT_FALSE(regReadString(RegHive::LocalMachine, "OptionsQualityType", machine));
    EXPECT_EQ(machine, "unchanged");

    // A fresh store on the same file sees what was saved.
    platform::settings::useSettingsFile(file_);
    std::string reloaded;
    EXPECT_TRUE(regReadString(RegHive::CurrentUser, "OptionsQualityType", reloaded));
    EXPECT_EQ(reloaded, "2");
}

TEST_F(SettingsAndFolders, EmptyFolderSettingFallsBackToDocuments) {
    EXPECT_EQ(readFolderSetting("FolderExport"), getDocumentsFolder());
    regWriteString(RegHive::CurrentUser, "FolderExport", "");
    EXPECT_EQ(readFolderSetting("FolderExport"), getDocumentsFolder());
    regWriteString(RegHive::CurrentUser, "FolderExport", "/srv/exports");
    EXPECT_EQ(readFolderSetting("FolderExport"), "/srv/exports");
}

TEST_F(SettingsAndFolders, SoundLibraryPaths) {
    const std::string library = getSoundLibraryFolder();
    ASSERT_EQ(library, getDocumentsFolder() + "/Sound Library/");

    struct Case {
        std::string path;
        bool relative;
        std::string result;
    };
    const Case cases[] = {
        {library + "Nature/Rain.ogg", true, "Nature/Rain.ogg"},
        {library, true, ""},
        {"/tmp/elsewhere.wav", false, "/tmp/elsewhere.wav"},
        {library.substr(0, library.size() - 1), false, library.substr(0, library.size() - 1)},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(makeLibraryRelative(path), c.relative) << c.path;
        EXPECT_EQ(path, c.result);
        EXPECT_EQ(makeLibraryAbsolute(path, c.relative), c.path);
    }
}

TEST_F(SettingsAndFolders, FoldersExistAndProgramDataIsPrivate) {
    const std::string documents = getDocumentsFolder();
    EXPECT_TRUE(documents.ends_with("/ORVEN Studio"));
    EXPECT_TRUE(fs::is_directory(documents));

    const std::string data = getProgramDataFolder();
    EXPECT_TRUE(data.ends_with("/Tavrinoch/Orven Studio/"));
    for (mode_t mask : {022, 077, 000}) {
        const mode_t previous = ::umask(mask);
        const std::vector<std::string> folders = {getProgramDataFolder(), getTempFolder(),
                                                  getCrashReportFolder()};
        ::umask(previous);
        for (const std::string& folder : folders) {
            SCOPED_TRACE(folder + " under umask " + std::to_string(mask));
            struct stat info {};
            ASSERT_EQ(::stat(folder.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        }
    }
    EXPECT_EQ(getTempFolder(), data + "Temp");
    EXPECT_EQ(getCrashReportFolder(), data + "Crash Report");
}

TEST_F(SettingsAndFolders, InstallPathHonoursTheOverride) {
    {
        const testsupport::ScopedVariable data("ORVEN_DATA_DIR", "/opt/orven-data");
        EXPECT_EQ(getInstallPath(), "/opt/orven-data");
        EXPECT_EQ(getSoundfontsFolder(), "/opt/orven-data/Soundfonts");
    }
    // Without it the staged tree beside the executable is used.
    const testsupport::ScopedVariable none("ORVEN_DATA_DIR", std::nullopt);
    EXPECT_TRUE(getInstallPath().ends_with("/share/orven-studio")) << getInstallPath();
}
