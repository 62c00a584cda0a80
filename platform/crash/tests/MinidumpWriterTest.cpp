#include "platform/crash/MinidumpWriter.h"

#include "testsupport/ScratchFolder.h"
#include "testsupport/crash/MinidumpReader.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

using namespace platform::crash;
using platform::crash::testing::MinidumpReader;
namespace mdmp = platform::crash::mdmp;

namespace {

std::string buildIdOfThisProgram() {
    std::string id;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) -> int {
            if (info->dlpi_name && info->dlpi_name[0])
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& phdr = info->dlpi_phdr[i];
                if (phdr.p_type != PT_NOTE)
                    continue;
                const char* p = reinterpret_cast<const char*>(info->dlpi_addr + phdr.p_vaddr);
                const char* end = p + phdr.p_memsz;
                while (p + sizeof(ElfW(Nhdr)) <= end) {
                    const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
                    const char* desc = p + sizeof(*note) + ((note->n_namesz + 3) & ~3u);
                    if (note->n_type == NT_GNU_BUILD_ID) {
                        static_cast<std::string*>(out)->assign(desc, note->n_descsz);
                        return 1;
                    }
                    p = desc + ((note->n_descsz + 3) & ~3u);
                }
            }
            return 1;
        },
        &id);
    return id;
}

class MinidumpWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (testsupport::scratchFolder() / "dump.dmp").string();
        prepareMinidumpWriter();
    }
    void TearDown() override { std::filesystem::remove(path_); }

    std::string path_;
};

// Kept out of line so its frame, with the marker, lies above the captured stack pointer.
__attribute__((noinline)) void captureAndWrite(const std::string& path, CrashContext& crash) {
    getcontext(&crash.registers);
    crash.hasRegisters = true;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(writeMinidump(fd, crash));
    ::close(fd);
}

} // namespace

TEST_F(MinidumpWriterTest, RecordsThreadStackModulesAndException) {
    volatile char marker[32];
    for (size_t i = 0; i < sizeof(marker); ++i)
        marker[i] = "ThisIsTheMarkerOnTheCallerStack!"[i];

    CrashContext crash;
    crash.signal = SIGSEGV;
    crash.code = SEGV_MAPERR;
    crash.faultAddress = 0x1234;
    crash.threadId = pid_t(::syscall(SYS_gettid));
    captureAndWrite(path_, crash);

    MinidumpReader dump(path_);
    ASSERT_TRUE(dump.valid());
    EXPECT_EQ(dump.header().numberOfStreams, 7u);

    const auto threads = dump.threads();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0].threadId, uint32_t(crash.threadId));
    const auto context = dump.at<mdmp::ContextAmd64>(threads[0].threadContext.rva);
    EXPECT_EQ(threads[0].threadContext.dataSize, sizeof(mdmp::ContextAmd64));
    EXPECT_EQ(context.contextFlags & mdmp::kContextAmd64, mdmp::kContextAmd64);
    EXPECT_EQ(context.rsp, uint64_t(crash.registers.uc_mcontext.gregs[REG_RSP]));
    EXPECT_EQ(context.rip, uint64_t(crash.registers.uc_mcontext.gregs[REG_RIP]));

    // The stack starts just below the stack pointer and holds the caller's frame.
    EXPECT_LE(threads[0].stack.startOfMemoryRange, context.rsp);
    EXPECT_GE(threads[0].stack.startOfMemoryRange, context.rsp - 128);
    const std::string stack = dump.bytesAt(threads[0].stack.memory);
    EXPECT_NE(stack.find("ThisIsTheMarkerOnTheCallerStack!"), std::string::npos);
    const auto memory = dump.memory();
    ASSERT_EQ(memory.size(), 1u);
    EXPECT_EQ(memory[0].startOfMemoryRange, threads[0].stack.startOfMemoryRange);
    EXPECT_EQ(memory[0].memory.rva, threads[0].stack.memory.rva);

    const auto exception = dump.exception();
    ASSERT_TRUE(exception);
    EXPECT_EQ(exception->threadId, uint32_t(crash.threadId));
    EXPECT_EQ(exception->exceptionRecord.exceptionCode, uint32_t(SIGSEGV));
    EXPECT_EQ(exception->exceptionRecord.exceptionFlags, uint32_t(SEGV_MAPERR));
    EXPECT_EQ(exception->exceptionRecord.exceptionAddress, 0x1234u);

    const auto info = dump.at<mdmp::SystemInfo>(dump.stream(mdmp::kSystemInfoStream)->rva);
    EXPECT_EQ(info.processorArchitecture, mdmp::kCpuArchitectureAmd64);
    EXPECT_EQ(info.platformId, mdmp::kPlatformLinux);
    EXPECT_EQ(dump.string(info.csdVersionRva).rfind("Linux ", 0), 0u);

    // This program is a module, based where its code runs, with its build id.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const auto modules = dump.modules();
    const auto program = std::find_if(modules.begin(), modules.end(), [&](const auto& m) {
        return dump.string(m.moduleNameRva) == self;
    });
    ASSERT_NE(program, modules.end());
    const auto code = reinterpret_cast<uint64_t>(&captureAndWrite);
    EXPECT_LE(program->baseOfImage, code);
    EXPECT_GT(program->baseOfImage + program->sizeOfImage, code);
    const std::string cv = dump.bytesAt(program->cvRecord);
    ASSERT_GT(cv.size(), 4u);
    EXPECT_EQ(dump.at<uint32_t>(program->cvRecord.rva), mdmp::kCvSignatureElfBuildId);
    EXPECT_EQ(cv.substr(4), buildIdOfThisProgram());

    const std::string maps = dump.bytesAt(*dump.stream(mdmp::kLinuxMapsStream));
    EXPECT_NE(maps.find(self), std::string::npos);
    const std::string status = dump.bytesAt(*dump.stream(mdmp::kLinuxProcStatusStream));
    EXPECT_NE(status.find("Pid:\t" + std::to_string(getpid())), std::string::npos);
}

TEST_F(MinidumpWriterTest, WithoutRegistersStillAValidDump) {
    CrashContext crash;
    crash.signal = SIGABRT;
    crash.threadId = 42;
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(writeMinidump(fd, crash));
    ::close(fd);
    MinidumpReader dump(path_);
    ASSERT_TRUE(dump.valid());
    ASSERT_EQ(dump.threads().size(), 1u);
    EXPECT_EQ(dump.threads()[0].stack.memory.dataSize, 0u);
    EXPECT_TRUE(dump.memory().empty());
    EXPECT_EQ(dump.exception()->threadId, 42u);
}

TEST_F(MinidumpWriterTest, AFileThatCannotBeWrittenFails) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(writeMinidump(fd, CrashContext{}));
    ::close(fd);
}
