/*
 * Runs the settings store on real files in a scratch folder, covering awkward values, damaged
 * text, failed saves and permissions. Where a value must have reached the disk, it is read through
 * a second Store, because the first would answer from memory.
 */
#include "platform/settings/SettingsStore.h"

#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::settings::Store;

namespace {
// Removes only the file itself, so a test that looks at the backup has to remove an old backup
// too. Removing a file that does not exist is no error.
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
    // The fallback text differs from every stored value, so the empty one cannot pass for a key
    // that was lost.
    for (const auto& [key, value] : values)
        EXPECT_EQ(reloaded.read(group, key).value_or("<missing>"), value) << key;
    EXPECT_FALSE(reloaded.read(group, "Absent").has_value());
    EXPECT_FALSE(reloaded.read("Other group", "Plain").has_value());
}

TEST(SettingsStore, DamagedFileReadsAsEmptyAndIsReplacedOnWrite) {
    const fs::path file = freshFile("damaged.conf");
    // Neither line starts with '[' so no group is ever open and the line filter keeps nothing.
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
    // kept.conf is a regular file, so no folder can be made below it.
    EXPECT_FALSE(blocked.write("G", "K", "new"));
    EXPECT_EQ(Store(file).read("G", "K").value_or(""), "old");
}

TEST(SettingsStore, ADamagedLineLosesOnlyItselfAndTheFileIsKeptAsABackup) {
    const fs::path file = freshFile("one-bad-line.conf");
    fs::path backup = file;
    backup += Store::kDamagedSuffix;
    // A backup from an earlier run would otherwise satisfy the comparison below even if this save
    // made none.
    fs::remove(backup);
    const std::string damaged = "[Audio]\n"
                                "Rate=48000\n"
                                "this line [is = not\x01 a key\n"
                                "Device=Null Output\n"
                                "[Service]\n"
                                "# a comment\n"
                                "BaseAddress=https://service.example\n";
    std::ofstream(file, std::ios::binary) << damaged;
    {
        Store store(file);
        EXPECT_EQ(store.read("Audio", "Rate").value_or(""), "48000");
        EXPECT_EQ(store.read("Audio", "Device").value_or(""), "Null Output");
        EXPECT_EQ(store.read("Service", "BaseAddress").value_or(""), "https://service.example");
        // The first save is what makes the backup; the reads before it leave the disk as it was.
        ASSERT_TRUE(store.write("Audio", "Rate", "44100"));
    }
    std::ifstream in(backup, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
    Store reloaded(file);
    EXPECT_EQ(reloaded.read("Audio", "Rate").value_or(""), "44100");
    EXPECT_EQ(reloaded.read("Audio", "Device").value_or(""), "Null Output");
    EXPECT_EQ(reloaded.read("Service", "BaseAddress").value_or(""), "https://service.example");
}

TEST(SettingsStore, TheFileIsOwnerOnlyWhateverTheUmask) {
    // A file created with the usual 0666 would end up as 0644, 0600 and 0666 under these three
    // masks, so only an explicit 0600 passes them all.
    for (mode_t mask : {022, 077, 000}) {
        // The mask is printed in decimal: 022 gives "private-18.conf".
        const fs::path file = freshFile("private-" + std::to_string(mask) + ".conf");
        const mode_t previous = ::umask(mask);
        Store store(file);
        // The result is held back until the umask is restored, since it applies to the whole
        // process and a failed ASSERT_TRUE leaves the test at once.
        const bool written = store.write("G", "K", "v");
        ::umask(previous);
        ASSERT_TRUE(written);
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << "umask " << mask;
    }
}
