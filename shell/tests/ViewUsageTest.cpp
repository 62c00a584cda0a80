/*
 * Sends the view a log message and an update taken at startup, then reads back what reached the
 * log file. The fixture gives each test a fresh CUsageLog, which the Studio gets by pointer.
 */
#include "Studio.h"

#include "online/UsageLog.h"
#include "shell/UpdateCheck.h"
#include "testsupport/ScratchFolder.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

struct ViewUsageTest : ::testing::Test {
    std::filesystem::path logPath;
    std::unique_ptr<CUsageLog> log;

    void SetUp() override {
        logPath = testsupport::scratchFolder("usage") / "Orven.log";
        // A log already there would add its lines to what texts() returns.
        std::filesystem::remove(logPath);
        CUsageLog::Options options;
        options.path = logPath.string();
        log = std::make_unique<CUsageLog>(options);
    }
    std::vector<std::string> texts() {
        std::vector<std::string> lines;
        std::ifstream in(logPath);
        // Keeps what follows the last '|', so "a|b|text" gives "text". A line without one is kept
        // whole, because npos + 1 wraps to 0.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(line.rfind('|') + 1));
        return lines;
    }
};

// Says a newer version was taken.
struct TakenUpdate : CUpdateCheck {
    int calls = 0;
    bool checkForUpdates(bool atStartup, const CUpdateCheckHost&) override {
        ++calls;
        return atStartup;
    }
};

} // namespace

TEST_F(ViewUsageTest, LogEventWritesTheSendersTextAsItIsNeverAsAFormat) {
    Studio studio(true, {log.get(), nullptr, {}, {}, {}});
    std::string text = "Assertion failed - 100% %s %d in updateTimeFrom().";
    studio.send(UWM_LOG_EVENT, reinterpret_cast<WPARAM>(&text));
    // A message with no string adds no line: the log still holds just the first text.
    studio.send(UWM_LOG_EVENT, 0);
    EXPECT_EQ(texts(), std::vector<std::string>{text});
}

TEST_F(ViewUsageTest, AnUpdateTakenAtStartupLogsAndClosesTheMainWindowBeforeTheSession) {
    TakenUpdate update;
    Studio studio(false, {log.get(), &update, {}, {}, {}});
    // Copied before the clock moves, so IsWindow below asks about this very window whatever the
    // frame object holds by then.
    const HWND frame = studio.frame->m_hWnd;
    studio.host.advance(10);
    EXPECT_EQ(update.calls, 1);
    EXPECT_EQ(texts(),
              std::vector<std::string>{"New version is available - restarting the program."});
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(studio.session().startupDone);
}
