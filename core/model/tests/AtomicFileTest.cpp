#include "core/model/AtomicFile.h"

#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testsupport::freshFolder;

TEST(AtomicFile, WritesThroughATemporaryFileAndReadsBack) {
    const fs::path folder = freshFolder("write");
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
    const fs::path folder = freshFolder("fail");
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
