#include "online/SystemSummary.h"

#include "platform/system/SystemInfo.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

std::string entries(const std::string& os, const std::string& role) {
    return "<b><font color='red'>SoftwareVersion</font></b>=\"7.9\", "
           "<b><font color='red'>OSVersion</font></b>=\"" +
           os + "\", <b><font color='red'>PlatformRole</font></b>=\"" + role + "\"";
}

class SystemSummaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testsupport::freshFolder("summary-root");
        platform::system::setRootFolder(root_);
    }
    void TearDown() override {
        platform::system::setRootFolder("/");
        fs::remove_all(root_);
    }
    void put(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }
    fs::path root_;
};

} // namespace

TEST_F(SystemSummaryTest, FakeMachinesGiveTheirLines) {
    struct Case {
        const char* osRelease; // nullptr: no file
        const char* kernel;    // nullptr: no /proc/sys/kernel files
        const char* chassis;   // nullptr: no chassis file
        std::string line;
    };
    const Case cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=Debian\n", "6.1.0-18-amd64", "3\n",
         entries("Debian GNU/Linux 12 (bookworm); Linux 6.1.0-18-amd64", "Desktop")},
        {"NAME=\"Tiny Linux\"\nVERSION=\"1.0 (Cat)\"\n", "5.10.2", "10\n",
         entries("Tiny Linux 1.0 (Cat); Linux 5.10.2", "Mobile")},
        {"NAME=Plain\n", nullptr, "17\n", entries("Plain", "Enterprise Server")},
        {"PRETTY_NAME=\"Build 100% ready\"\n", "6.5.0", "2\n",
         entries("Build 100%% ready; Linux 6.5.0", "Unspecified")},
        {nullptr, "4.19.0-9", "31\n",
         entries("Unknown OS Version: uname() returned: 4.19", "Mobile")},
        {nullptr, nullptr, nullptr, entries("Unknown OS Version: uname() returned: 0.0", "none")},
        {"PRETTY_NAME=Server\n", "6.1.0", "not a number\n",
         entries("Server; Linux 6.1.0", "***err-4")},
        {"PRETTY_NAME=Odd\n", "6.1.0", "12\n", entries("Odd; Linux 6.1.0", "Unspecified")},
    };
    for (const Case& c : cases) {
        fs::remove_all(root_);
        fs::create_directories(root_);
        if (c.osRelease)
            put("etc/os-release", c.osRelease);
        if (c.kernel) {
            put("proc/sys/kernel/ostype", "Linux\n");
            put("proc/sys/kernel/osrelease", std::string(c.kernel) + "\n");
        }
        if (c.chassis)
            put("sys/class/dmi/id/chassis_type", c.chassis);
        EXPECT_EQ(getSystemSummary(), c.line) << c.line;
    }
}

TEST(SystemSummary, ChassisTypesMapToPlatformRoles) {
    struct Range {
        std::vector<int> chassis;
        int role;
    };
    const Range table[] = {
        {{3, 4, 5, 6, 7, 13, 15, 16, 24, 35, 36}, 1},
        {{8, 9, 10, 11, 14, 30, 31, 32}, 2},
        {{17, 23, 25, 28, 29}, 4},
        {{1, 2}, 0},
    };
    for (const Range& range : table)
        for (int chassis : range.chassis)
            EXPECT_EQ(platformRoleFromChassis(chassis), range.role) << chassis;
}

TEST(SystemSummary, RoleNamesAndErrorForms) {
    const std::pair<int, const char*> cases[] = {
        {0, "Unspecified"},
        {1, "Desktop"},
        {2, "Mobile"},
        {3, "Workstation"},
        {4, "Enterprise Server"},
        {5, "SOHO Server"},
        {6, "Appliance PC"},
        {7, "Performance Server"},
        {8, "Maximum"},
        {9, "***err-index out of range"},
        {-3, "none"},
        {-1, "***err-1"},
        {-4, "***err-4"},
        {-5, "***err-5"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(platformRoleName(code), name) << code;
}

TEST(SystemSummary, ReplaceAllContinuesAfterTheInsertedText) {
    EXPECT_EQ(replaceAll("100% and 5%%", "%", "%%"), "100%% and 5%%%%");
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(replaceAll("", "a", "b"), "");
}

TEST(SystemSummary, RealMachineGivesAllThreeEntries) {
    platform::system::setRootFolder("/");
    const std::string summary = getSystemSummary();
    EXPECT_EQ(summary.rfind("<b><font color='red'>SoftwareVersion</font></b>=\"7.9\", ", 0), 0u);
    EXPECT_NE(summary.find("OSVersion</font></b>=\""), std::string::npos);
    EXPECT_NE(summary.find("PlatformRole</font></b>=\""), std::string::npos);
}
