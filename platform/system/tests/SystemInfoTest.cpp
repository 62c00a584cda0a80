/*
 * Checks the readers of system facts against files made up for each case, and the processor count
 * against the affinity of the calling thread. FakeRoot points the library at a scratch folder,
 * put() writes files there by relative path, and the readers look them up below that root. The
 * root outlasts a single test, so TearDown sets it back to "/". The last two tests look at the
 * real machine.
 */
#include "platform/system/SystemInfo.h"

#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sched.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform::system;

namespace {

class FakeRoot : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testsupport::freshFolder("system-root");
        setRootFolder(root_);
    }
    void TearDown() override {
        setRootFolder("/");
        fs::remove_all(root_);
    }
    void put(const std::string& relative, const std::string& text) {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path root_;
};

} // namespace

TEST_F(FakeRoot, OsReleaseQuotingAndComments) {
    // Of these seven lines four give a value. The comment, the line without an equals sign and the
    // line with an empty key are dropped, and the carriage return after debian is not part of the
    // value.
    put("etc/os-release", "# a comment\n"
                          "NAME=\"Debian GNU/Linux\"\n"
                          "PRETTY_NAME=\"Debian \\\"12\\\" 100%\"\n"
                          "VERSION_ID='12'\n"
                          "ID=debian\r\n"
                          "broken line\n"
                          "=nokey\n");
    const auto values = readOsRelease();
    EXPECT_EQ(values.at("NAME"), "Debian GNU/Linux");
    EXPECT_EQ(values.at("PRETTY_NAME"), "Debian \"12\" 100%");
    EXPECT_EQ(values.at("VERSION_ID"), "12");
    EXPECT_EQ(values.at("ID"), "debian");
    EXPECT_EQ(values.size(), 4u);
}

TEST_F(FakeRoot, OsReleaseFallsBackToUsrLib) {
    // With neither file present the result is empty. Once both exist, the one under etc wins.
    EXPECT_TRUE(readOsRelease().empty());
    put("usr/lib/os-release", "NAME=Fallback\n");
    EXPECT_EQ(readOsRelease().at("NAME"), "Fallback");
    put("etc/os-release", "NAME=Primary\n");
    EXPECT_EQ(readOsRelease().at("NAME"), "Primary");
}

TEST_F(FakeRoot, KernelFromProcWithoutTheRealUname) {
    // Missing files give empty strings and zeros, not the values of the running kernel.
    KernelInfo none = readKernel();
    EXPECT_EQ(none.name, "");
    EXPECT_EQ(none.release, "");
    EXPECT_EQ(none.major, 0);

    put("proc/sys/kernel/ostype", "Linux\n");
    put("proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
    const KernelInfo kernel = readKernel();
    EXPECT_EQ(kernel.name, "Linux");
    EXPECT_EQ(kernel.release, "6.1.0-18-amd64");
    EXPECT_EQ(kernel.major, 6);
    EXPECT_EQ(kernel.minor, 1);
}

TEST_F(FakeRoot, ChassisTypeValuesAndErrors) {
    EXPECT_FALSE(readChassisType().value);
    EXPECT_EQ(readChassisType().error, ChassisError::Missing);

    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // A number counts with or without its line end. Empty text, a minus sign or a letter after the
    // digits makes the whole value unreadable, so "9x" does not pass as 9.
    const Case cases[] = {{"3\n", 3},    {"10", 10},   {"36\n", 36}, {"", {}},
                          {"abc\n", {}}, {"-2\n", {}}, {"9x\n", {}}};
    for (const Case& c : cases) {
        put("sys/class/dmi/id/chassis_type", c.text);
        const ChassisType chassis = readChassisType();
        EXPECT_EQ(chassis.value, c.value) << c.text;
        if (!c.value) {
            EXPECT_EQ(chassis.error, ChassisError::Unreadable) << c.text;
        }
    }
}

TEST(RealRoot, KernelMatchesUname) {
    setRootFolder("/");
    const KernelInfo kernel = readKernel();
    EXPECT_EQ(kernel.name, "Linux");
    EXPECT_GT(kernel.major, 2);
}

// The count follows the thread's affinity, as taskset sets it, not the machine's processors.
TEST(UsableProcessors, FollowTheAffinityOfTheThread) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(usableProcessorCount(), CPU_COUNT(&all));
    // The allowed processors need not start at 0, so the search begins at the first one in the
    // set.
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    struct Case {
        int processors;
    };
    for (const Case c : {Case{1}, Case{2}}) {
        if (c.processors > CPU_COUNT(&all))
            continue;
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        // Gaps are skipped: with 1 and 3 allowed, a case of two takes 1, passes over 2 and takes
        // 3. The check above ensures that enough are allowed for this loop to end.
        for (int cpu = first, taken = 0; taken < c.processors; ++cpu) {
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &narrowed);
                ++taken;
            }
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
        const int counted = usableProcessorCount();
        // The full set is restored before the count is judged, so a wrong count does not leave the
        // thread narrowed for later tests.
        ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
        EXPECT_EQ(counted, c.processors);
    }
}
