#include "core/model/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path scratchFolder() {
    fs::path folder = fs::path(ORVEN_TEST_TMP) / ("atomic-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

} // namespace

TEST(AtomicFile, WritesThroughATemporaryFileAndReadsBack) {
    fs::path folder = scratchFolder() / "write";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string path = (folder / "a.orv").string();
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path, {1, 2, 3}, error)) << error;
    ASSERT_TRUE(writeFileAtomically(path, {4, 5}, error)) << error;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readFileBytes(path, bytes, error)) << error;
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{4, 5}));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFile) {
    fs::path folder = scratchFolder() / "fail";
    fs::remove_all(folder);
    fs::create_directories(folder / "target");
    std::string error;
    // The target is a folder, so the rename fails.
    EXPECT_FALSE(writeFileAtomically((folder / "target").string(), {1}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(folder / "target"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_FALSE(writeFileAtomically((folder / "missing" / "x").string(), {1}, error));
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(readFileBytes((folder / "nothing").string(), bytes, error));
}
