#include "platform/crash/CrashSignals.h"

#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

using namespace platform::crash;

namespace {

char g_reportPath[512];

// Records what the watcher was handed, from the watcher thread, without the heap.
void recordCrash(const CrashContext& crash) {
    char text[256];
    const long watcher = ::syscall(SYS_gettid);
    const int length = std::snprintf(
        text, sizeof(text), "signal=%d crashed=%d watcherDiffers=%d registers=%d rip=%d",
        crash.signal, int(crash.threadId), int(watcher != crash.threadId), int(crash.hasRegisters),
        int(crash.registers.uc_mcontext.gregs[REG_RIP] != 0));
    const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        (void)!::write(fd, text, size_t(length));
        ::close(fd);
    }
}

int g_calls = 0;
void countCrash(const CrashContext&) {
    ++g_calls;
}

bool sameHandler(const struct sigaction& a, const struct sigaction& b) {
    return a.sa_handler == b.sa_handler && (a.sa_flags & SA_SIGINFO) == (b.sa_flags & SA_SIGINFO);
}

} // namespace

TEST(CrashSignals, ReleaseWithoutACrashRestoresThePreviousHandlers) {
    struct sigaction before[3]{}, during{}, after{};
    const int signals[] = {SIGSEGV, SIGABRT, SIGILL};
    for (int i = 0; i < 3; ++i)
        ::sigaction(signals[i], nullptr, &before[i]);
    const std::terminate_handler previousTerminate = std::get_terminate();

    ASSERT_TRUE(installCrashSignals(countCrash, 1000));
    EXPECT_FALSE(installCrashSignals(countCrash, 1000));
    ::sigaction(SIGSEGV, nullptr, &during);
    EXPECT_TRUE(during.sa_flags & SA_ONSTACK);
    EXPECT_FALSE(sameHandler(during, before[0]));
    stack_t stack{};
    ASSERT_EQ(::sigaltstack(nullptr, &stack), 0);
    EXPECT_FALSE(stack.ss_flags & SS_DISABLE);
    EXPECT_GE(stack.ss_size, 64u * 1024);

    releaseCrashSignals();
    for (int i = 0; i < 3; ++i) {
        ::sigaction(signals[i], nullptr, &after);
        EXPECT_TRUE(sameHandler(after, before[i])) << signals[i];
    }
    EXPECT_EQ(std::get_terminate(), previousTerminate);
    EXPECT_EQ(g_calls, 0);

    // Installed again after a release, it works as the first time.
    ASSERT_TRUE(installCrashSignals(countCrash, 1000));
    releaseCrashSignals();
    EXPECT_EQ(g_calls, 0);
}

TEST(CrashSignalsDeathTest, TheWatcherGetsTheCrashThenTheSignalEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The re-executed child that dies shares this process's scratch folder.
    const std::string path =
        (testsupport::scratchFolder() / "crash-signals-death-test.txt").string();
    std::snprintf(g_reportPath, sizeof(g_reportPath), "%s", path.c_str());
    std::filesystem::remove(path);

    EXPECT_EXIT(
        {
            installCrashSignals(recordCrash, 5000);
            std::printf("crashing=%ld\n", static_cast<long>(::syscall(SYS_gettid)));
            __builtin_trap();
        },
        ::testing::KilledBySignal(SIGILL), "");

    std::ifstream in(path);
    const std::string report((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(report.rfind("signal=4 crashed=", 0), 0u) << report;
    EXPECT_NE(report.find("watcherDiffers=1 registers=1 rip=1"), std::string::npos) << report;
    std::filesystem::remove(path);
}

TEST(CrashSignals, EachThreadGetsItsOwnAlternateStack) {
    stack_t mine{};
    useAlternateSignalStack();
    ASSERT_EQ(::sigaltstack(nullptr, &mine), 0);
    void* other = nullptr;
    std::thread([&] {
        useAlternateSignalStack();
        stack_t stack{};
        ::sigaltstack(nullptr, &stack);
        if (!(stack.ss_flags & SS_DISABLE))
            other = stack.ss_sp;
    }).join();
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, mine.ss_sp);
}
