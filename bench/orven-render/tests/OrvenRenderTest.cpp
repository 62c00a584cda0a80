#include "core/model/AtomicFile.h"
#include "testsupport/Programs.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SessionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace testsupport;

namespace {

// Runs the tool with its error output captured; paths come from the test itself.
CommandRun runTool(const std::string& arguments) {
    return runCommand(std::string("'") + ORVEN_RENDER_TOOL + "' " + arguments + " 2>&1");
}

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

} // namespace

TEST(OrvenRender, ResavesThroughTheDocument) {
    auto folder = freshFolder("render");
    std::string error;
    auto in = folder / "old.orv";
    ASSERT_TRUE(writeFileAtomically(in.string(), buildSession(6030), error));
    auto out = folder / "new.orv";
    CommandRun run = runTool("--resave " + quoted(out) + " " + quoted(in));
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readFileBytes(out.string(), bytes, error));
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes[4], 0x61); // written as 7009
    EXPECT_EQ(bytes[5], 0x1B);

    // Resaving the new file changes nothing.
    auto again = folder / "again.orv";
    EXPECT_EQ(runTool("--resave " + quoted(again) + " " + quoted(out)).status, 0);
    std::vector<std::uint8_t> second;
    ASSERT_TRUE(readFileBytes(again.string(), second, error));
    EXPECT_EQ(bytes, second);
}

TEST(OrvenRender, RefusedAndDamagedFilesPrintTheMessage) {
    auto folder = freshFolder("render-refused");
    std::string error;
    auto old = folder / "6020.orv";
    ASSERT_TRUE(writeFileAtomically(old.string(), buildSession(6020), error));
    CommandRun refused = runTool("--resave " + quoted(folder / "x.orv") + " " + quoted(old));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "Session File: The version of the session file is too old.\n"
                              "You can still use this session file with the old ORVEN "
                              "software.\n");
    std::vector<std::uint8_t> cut = buildSession(7009);
    cut.resize(cut.size() / 2);
    auto damaged = folder / "cut.orv";
    ASSERT_TRUE(writeFileAtomically(damaged.string(), cut, error));
    CommandRun broken = runTool("--resave " + quoted(folder / "y.orv") + " " + quoted(damaged));
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.output.rfind("Session File: ", 0), 0u) << broken.output;
    EXPECT_FALSE(std::filesystem::exists(folder / "y.orv"));
    EXPECT_EQ(runTool("--resave").status, 2);
}

TEST(OrvenRender, UnknownAndOutOfRangeOptionsPrintTheUsage) {
    const std::string out = quoted(freshFolder("render-usage") / "out.wav");
    for (const std::string options :
         {"--rate 7999", "--rate 192001", "--seed -1", "--seed 4294967296", "--speed 2",
          "--rate 8000 --seed", "--rate", "--threads 0", "--threads 257"}) {
        SCOPED_TRACE(options);
        const CommandRun run = runTool("--reference plain " + out + " " + options);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("usage: "), std::string::npos) << run.output;
    }
}
