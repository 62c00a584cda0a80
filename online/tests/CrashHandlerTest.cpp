#include "online/CrashHandler.h"
#include "testsupport/Programs.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/crash/MinidumpReader.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using platform::crash::testing::MinidumpReader;
namespace mdmp = platform::crash::mdmp;

namespace {

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct HelperRun {
    int status = 0;
    std::string output;
};

// Whether a backtrace line of the debugger shows a frame in function.
bool showsFrameOf(const std::string& backtrace, const std::string& function) {
    size_t at = 0;
    while ((at = backtrace.find("frame #", at)) != std::string::npos) {
        const std::string line = backtrace.substr(at, backtrace.find('\n', at) - at);
        if (line.find("orven_crash_helper`") != std::string::npos &&
            line.find("::" + function + "(") != std::string::npos)
            return true;
        ++at;
    }
    return false;
}

long numberAfter(const std::string& text, const std::string& key, int base = 10) {
    const size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::stol(text.substr(at + key.size()), nullptr, base);
}

class CrashHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testsupport::freshFolder("crash");
        program_ = folder_ / "program";
        fs::create_directories(program_);
        // The helper runs from a folder of its own, where the sender is looked for.
        helper_ = program_ / "orven_crash_helper";
        fs::copy_file(ORVEN_CRASH_HELPER, helper_);
        dataHome_ = folder_ / "data";
        reports_ = dataHome_ / "Tavrinoch" / "Orven Studio" / "Crash Report";
    }
    void TearDown() override { fs::remove_all(folder_); }

    HelperRun runHelper(const std::string& mode) {
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable) {
            if (std::string(*variable).rfind("XDG_DATA_HOME=", 0) != 0)
                environment.emplace_back(*variable);
        }
        environment.push_back("XDG_DATA_HOME=" + dataHome_.string());
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string path = helper_.string();
        char* const arguments[] = {const_cast<char*>(path.c_str()), const_cast<char*>(mode.c_str()),
                                   nullptr};
        pid_t child = -1;
        EXPECT_EQ(posix_spawn(&child, path.c_str(), &actions, nullptr, arguments, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        HelperRun result;
        char buffer[256];
        ssize_t n;
        while ((n = ::read(out[0], buffer, sizeof(buffer))) > 0)
            result.output.append(buffer, size_t(n));
        ::close(out[0]);
        ::waitpid(child, &result.status, 0);
        return result;
    }

    std::set<std::string> reportFiles() const {
        std::set<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(reports_, error))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::vector<std::string> dumps() const {
        std::vector<std::string> names;
        for (const std::string& name : reportFiles()) {
            if (isCrashDumpName(name))
                names.push_back(name);
        }
        return names;
    }

    void installStubSender() {
        const fs::path sender = program_ / "Faultpost";
        std::ofstream(sender)
            << "#!/bin/sh\n"
               "version=$(cat \"$XDG_DATA_HOME/Tavrinoch/Orven Studio/Crash "
               "Report/version.info\")\n"
               "echo \"started $# $version\" >> \"$(dirname \"$0\")/sender.log\"\n";
        fs::permissions(sender, fs::perms::owner_all);
    }

    fs::path folder_, program_, helper_, dataHome_, reports_;
};

} // namespace

TEST_F(CrashHandlerTest, EachKindOfCrashLeavesAReportThatNamesTheCrashingThread) {
    struct Case {
        const char* mode;
        int signal;
        const char* function;
        bool onWorker;
    };
    const Case cases[] = {
        {"segv-main", SIGSEGV, "crashOnMainThread", false},
        {"segv-worker", SIGSEGV, "crashOnWorkerThread", true},
        // Needs the worker's own alternate stack: its stack has no room left for a handler.
        {"overflow-worker", SIGSEGV, "recurseForever", true},
        {"abort", SIGABRT, "abortOnPurpose", false},
        {"exception", SIGABRT, "throwUncaught", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        fs::remove_all(dataHome_);
        const HelperRun run = runHelper(c.mode);
        ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
        EXPECT_EQ(WTERMSIG(run.status), c.signal);
        const long tid = numberAfter(run.output, "tid=");
        ASSERT_GT(tid, 0) << run.output;

        // Exactly the three files, with their names and contents.
        const auto names = dumps();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(reportFiles(),
                  (std::set<std::string>{names[0], "lastcrash.info", "version.info"}));
        const fs::path dumpPath = reports_ / names[0];
        EXPECT_EQ(fileText(reports_ / "lastcrash.info"), dumpPath.string());
        EXPECT_EQ(fileText(reports_ / "version.info"), "7.9");
        EXPECT_EQ(fs::status(dumpPath).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);

        MinidumpReader dump(dumpPath.string());
        ASSERT_TRUE(dump.valid());
        const auto exception = dump.exception();
        ASSERT_TRUE(exception);
        EXPECT_EQ(exception->threadId, uint32_t(tid));
        EXPECT_EQ(exception->exceptionRecord.exceptionCode, uint32_t(c.signal));
        if (std::string(c.mode).rfind("segv-", 0) == 0) {
            EXPECT_EQ(exception->exceptionRecord.exceptionAddress,
                      uint64_t(numberAfter(run.output, "fault=0x", 16)));
        }
        ASSERT_EQ(dump.threads().size(), 1u);
        EXPECT_EQ(dump.threads()[0].threadId, uint32_t(tid));
        EXPECT_GT(dump.threads()[0].stack.memory.dataSize, 0u);

        // A standard debugger opens it and unwinds into the crashing function.
        const std::string debugger =
            testsupport::runCommand("lldb --no-lldbinit --batch -c '" + dumpPath.string() +
                                    "' -o 'thread list' -o 'bt' 2>/dev/null")
                .output;
        EXPECT_NE(debugger.find("tid = " + std::to_string(tid)), std::string::npos) << debugger;
        EXPECT_NE(debugger.find(std::string("stop reason = signal ") +
                                (c.signal == SIGSEGV ? "SIGSEGV" : "SIGABRT")),
                  std::string::npos)
            << debugger;
        EXPECT_TRUE(showsFrameOf(debugger, c.function)) << debugger;
        if (!c.onWorker) {
            EXPECT_NE(debugger.find("main at CrashHelper.cpp"), std::string::npos) << debugger;
        }
    }
}

TEST_F(CrashHandlerTest, NormalExitLeavesThePrivateFolderEmpty) {
    const HelperRun run = runHelper("exit");
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    ASSERT_TRUE(fs::is_directory(reports_));
    EXPECT_TRUE(reportFiles().empty());
    for (const fs::path& folder : {reports_, reports_.parent_path()})
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all)
            << folder;
}

TEST_F(CrashHandlerTest, TwoCrashesGiveTwoReports) {
    ASSERT_TRUE(WIFSIGNALED(runHelper("segv-main").status));
    const auto first = dumps();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(WIFSIGNALED(runHelper("abort").status));
    const auto both = dumps();
    ASSERT_EQ(both.size(), 2u);
    const std::string second = both[0] == first[0] ? both[1] : both[0];
    EXPECT_EQ(fileText(reports_ / "lastcrash.info"), (reports_ / second).string());
    MinidumpReader older((reports_ / first[0]).string());
    ASSERT_TRUE(older.valid());
    EXPECT_EQ(older.exception()->exceptionRecord.exceptionCode, uint32_t(SIGSEGV));
    MinidumpReader newer((reports_ / second).string());
    ASSERT_TRUE(newer.valid());
    EXPECT_EQ(newer.exception()->exceptionRecord.exceptionCode, uint32_t(SIGABRT));
}

TEST_F(CrashHandlerTest, TheSenderIsStartedOnceAfterTheFilesAreWritten) {
    installStubSender();
    ASSERT_TRUE(WIFSIGNALED(runHelper("segv-worker").status));
    const fs::path log = program_ / "sender.log";
    for (int i = 0; i < 1000 && fileText(log).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Started with no arguments, once, when version.info was already complete.
    EXPECT_EQ(fileText(log), "started 0 7.9\n");
}

TEST_F(CrashHandlerTest, TheSenderStartsByItsPathWithOnlyTheStandardDescriptors) {
    const fs::path sender = program_ / "Faultpost";
    fs::copy_file(ORVEN_PROGRAM_STUB, sender);
    ASSERT_TRUE(WIFSIGNALED(runHelper("segv-main").status));
    const fs::path log = program_ / "Faultpost.log";
    for (int i = 0; i < 1000 && fileText(log).find("fds") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The helper holds a file open without close-on-exec; the sender does not get it.
    EXPECT_EQ(fileText(log), "arg " + sender.string() + "\nfds 0 1 2\n");
}

TEST_F(CrashHandlerTest, ReportsNeverOverwriteOlderOnes) {
    // Reports that already hold every name of the coming seconds.
    fs::create_directories(reports_);
    const long long now = static_cast<long long>(::time(nullptr));
    std::set<std::string> older;
    for (long long second = now; second < now + 30; ++second) {
        const std::string name = "CrashReport_" + std::to_string(second) + ".dmp";
        std::ofstream(reports_ / name) << "older";
        older.insert(name);
    }
    ASSERT_TRUE(WIFSIGNALED(runHelper("segv-main").status));
    std::vector<std::string> added;
    for (const std::string& name : dumps()) {
        if (older.count(name))
            EXPECT_EQ(fileText(reports_ / name), "older") << name;
        else
            added.push_back(name);
    }
    ASSERT_EQ(added.size(), 1u);
    EXPECT_NE(added[0].find("_2.dmp"), std::string::npos) << added[0];
    EXPECT_EQ(fileText(reports_ / "lastcrash.info"), (reports_ / added[0]).string());
    EXPECT_TRUE(MinidumpReader((reports_ / added[0]).string()).valid());
}

TEST(CrashDumpNameTest, OnlyTheHandlersNamesPass) {
    for (const char* good :
         {"CrashReport_1.dmp", "CrashReport_1700000000.dmp", "CrashReport_1700000000_2.dmp"})
        EXPECT_TRUE(isCrashDumpName(good)) << good;
    for (const char* bad : {"CrashReport_.dmp", "CrashReport_1_.dmp", "CrashReport__1.dmp",
                            "CrashReport_1_2_3.dmp", "CrashReport_1.dmp.txt", "CrashReport_a.dmp",
                            "crashreport_1.dmp", "CrashReport_1/.dmp", "CrashReport_-1.dmp"})
        EXPECT_FALSE(isCrashDumpName(bad)) << bad;
}
