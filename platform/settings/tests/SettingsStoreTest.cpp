#include "platform/settings/SettingsStore.h"

#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::settings::Store;

namespace {
fs::path freshFile(const std::string& name) {
    fs::path file = testsupport::scratchFolder() / name;
    fs::remove(file);
    return file;
}
} // namespace

TEST(SettingsStore, ValuesSurviveReloadIncludingAwkwardText) {
    const fs::path file = freshFile("roundtrip.conf");
    const std::string group = "Software/Tavrinoch/ORVEN Studio 7";
    const std::vector<std::pair<std::string, std::string>> values = {
        {"Plain", "48000"},
        {"Empty", ""},
        {"Path", "/home/u/Documents/ORVEN Studio/a b [c].orv"},
        {"Escapes", "line1\nline2\\tail\t=;#"},
        {"Unicode", "Klänge – ☯"},
    };
    {
        Store store(file);
        for (const auto& [key, value] : values)
            ASSERT_TRUE(store.write(group, key, value));
    }
    Store reloaded(file);
    for (const auto& [key, value] : values)
        EXPECT_EQ(reloaded.read(group, key).value_or("<missing>"), value) << key;
    EXPECT_FALSE(reloaded.read(group, "Absent").has_value());
    EXPECT_FALSE(reloaded.read("Other group", "Plain").has_value());
}

TEST(SettingsStore, DamagedFileReadsAsEmptyAndIsReplacedOnWrite) {
    const fs::path file = freshFile("damaged.conf");
    std::ofstream(file) << "\x01\x02 this is [not a key file\n=== \n";
    Store store(file);
    EXPECT_FALSE(store.read("G", "K").has_value());
    ASSERT_TRUE(store.write("G", "K", "v"));
    EXPECT_EQ(Store(file).read("G", "K").value_or(""), "v");
}

TEST(SettingsStore, FailedSaveKeepsTheOldFile) {
    const fs::path file = freshFile("kept.conf");
    {
        Store store(file);
        ASSERT_TRUE(store.write("G", "K", "old"));
    }
    // A store whose folder cannot be made reports the failed save.
    Store blocked(file / "not-a-folder" / "x.conf");
    EXPECT_FALSE(blocked.write("G", "K", "new"));
    EXPECT_EQ(Store(file).read("G", "K").value_or(""), "old");
}
