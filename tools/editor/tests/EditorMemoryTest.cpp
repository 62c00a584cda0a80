#include "EditorTestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

TEST(EditorMemoryTest, TheFullSizedBlocksHoldTenAndSixtyThreeMinutes) {
    CEditorFiles files;
    ASSERT_TRUE(files.setOptions(nullptr));
    EXPECT_EQ(files.clipboard().capacityFrames(), 26476544u);
    EXPECT_EQ(files.currentFile().samples.capacityFrames(), 671088640u / 100 * 95 / 4);
}

// Runs in a child with room for `room` more bytes of address space; exits 0 when the
// reservation succeeded with a main block of at most maxMainFrames.
void reserveWithRoom(std::uint64_t room, std::uint32_t maxMainFrames) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = mappedBytes() + room;
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(3);
    CEditorFiles files;
    if (!files.setOptions(nullptr))
        std::_Exit(1);
    std::_Exit(files.currentFile().samples.capacityFrames() <= maxMainFrames ? 0 : 2);
}

TEST(EditorMemoryTest, LessAddressSpaceGivesASmallerBlockOrNone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 300 MB: the clipboard and a main block of less than 200 MB.
    EXPECT_EXIT(reserveWithRoom(300u << 20, (200u << 20) / 4), testing::ExitedWithCode(0), "");
    // 60 MB: not even the clipboard.
    EXPECT_EXIT(reserveWithRoom(60u << 20, 0), testing::ExitedWithCode(1), "");
}

} // namespace
