#include "platform/crash/ProcMaps.h"

#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform::crash;

TEST(ProcMaps, ParsesEveryKindOfLine) {
    const std::string file = (testsupport::scratchFolder() / "maps.txt").string();
    const std::string overlong(6000, 'x');
    std::ofstream(file) << "55d0c0a00000-55d0c0a02000 r--p 00000000 08:01 123 /usr/bin/prog\n"
                           "55d0c0a02000-55d0c0a05000 r-xp 00002000 08:01 123 /usr/bin/prog\n"
                           "7ffd1000-7ffd2000 rw-p 00000000 00:00 0\n"
                        << "1000-2000 r--p 00000000 00:00 0 /" << overlong << "\n"
                        << "7f00aa000000-7f00aa001000 ---p 00001000 08:01 77 "
                           "/home/u/My Files/lib a.so (deleted)\n"
                           "ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0 "
                           "[vsyscall]";

    struct Expected {
        uint64_t start, end, offset;
        bool readable, executable;
        std::string path;
    };
    const std::vector<Expected> expected = {
        {0x55d0c0a00000, 0x55d0c0a02000, 0, true, false, "/usr/bin/prog"},
        {0x55d0c0a02000, 0x55d0c0a05000, 0x2000, true, true, "/usr/bin/prog"},
        {0x7ffd1000, 0x7ffd2000, 0, true, false, ""},
        {0x7f00aa000000, 0x7f00aa001000, 0x1000, false, false,
         "/home/u/My Files/lib a.so (deleted)"},
        {0xffffffffff600000, 0xffffffffff601000, 0, false, true, "[vsyscall]"},
    };
    ProcMapsReader reader(file.c_str());
    ASSERT_TRUE(reader.isOpen());
    MapsEntry entry;
    for (const Expected& e : expected) {
        ASSERT_TRUE(reader.next(entry)) << e.path;
        EXPECT_EQ(entry.start, e.start);
        EXPECT_EQ(entry.end, e.end);
        EXPECT_EQ(entry.offset, e.offset);
        EXPECT_EQ(entry.readable, e.readable);
        EXPECT_EQ(entry.executable, e.executable);
        EXPECT_EQ(std::string(entry.path), e.path);
    }
    EXPECT_FALSE(reader.next(entry));
    std::filesystem::remove(file);
}

TEST(ProcMaps, FindsTheMappingOfAnAddress) {
    int local = 0;
    MapsEntry found;
    ASSERT_TRUE(findMapping("/proc/self/maps", reinterpret_cast<uint64_t>(&local), found));
    EXPECT_LE(found.start, reinterpret_cast<uint64_t>(&local));
    EXPECT_GT(found.end, reinterpret_cast<uint64_t>(&local));
    EXPECT_FALSE(findMapping("/proc/self/maps", 8, found));
    EXPECT_FALSE(findMapping("/nonexistent/maps", reinterpret_cast<uint64_t>(&local), found));
}
