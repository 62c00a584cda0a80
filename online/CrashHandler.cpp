#include "online/CrashHandler.h"

#include "core/base/Folders.h"
#include "core/base/Version.h"
#include "platform/crash/CrashSignals.h"
#include "platform/crash/MinidumpWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

extern char** environ;

namespace {

// How long a crashing thread waits for the report before the process ends regardless.
constexpr int kReportWaitLimitMs = 30000;
constexpr int kMaxSameSecondReports = 1000;

// Filled at install time: after a crash nothing may allocate.
char g_folder[4096];
char g_senderPath[4096];
char g_versionText[32];

// Appends text to a fixed buffer, always leaving it terminated; false when it did not fit.
bool append(char* buffer, size_t capacity, const char* text) {
    const size_t used = std::strlen(buffer);
    const size_t length = std::strlen(text);
    if (used + length + 1 > capacity)
        return false;
    std::memcpy(buffer + used, text, length + 1);
    return true;
}

void decimal(long long value, char (&out)[32]) {
    char digits[32];
    int count = 0;
    const bool negative = value < 0;
    unsigned long long magnitude = negative ? 0ull - (unsigned long long)value : value;
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    int at = 0;
    if (negative)
        out[at++] = '-';
    while (count)
        out[at++] = digits[--count];
    out[at] = 0;
}

bool writeAll(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text += n;
        left -= size_t(n);
    }
    return true;
}

// A small text file written whole under a temporary name, then renamed into place.
void writeInfoFile(const char* name, const char* text) {
    char path[4200] = {};
    char temporary[4200] = {};
    if (!append(path, sizeof(path), g_folder) || !append(path, sizeof(path), "/") ||
        !append(path, sizeof(path), name) || !append(temporary, sizeof(temporary), path) ||
        !append(temporary, sizeof(temporary), ".tmp"))
        return;
    const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const bool written = writeAll(fd, text);
    if (::close(fd) == 0 && written)
        ::rename(temporary, path);
    else
        ::unlink(temporary);
}

// Creates a new dump file: "CrashReport_<t>.dmp", or "CrashReport_<t>_<n>.dmp" when a report
// of the same second is already there. Returns the descriptor, path gets its name.
int createDumpFile(char (&path)[4200]) {
    char seconds[32];
    decimal(static_cast<long long>(::time(nullptr)), seconds);
    for (int attempt = 1; attempt <= kMaxSameSecondReports; ++attempt) {
        path[0] = 0;
        char suffix[32] = {};
        if (attempt > 1) {
            char number[32];
            decimal(attempt, number);
            suffix[0] = '_';
            std::memcpy(suffix + 1, number, std::strlen(number) + 1);
        }
        if (!append(path, sizeof(path), g_folder) || !append(path, sizeof(path), "/CrashReport_") ||
            !append(path, sizeof(path), seconds) || !append(path, sizeof(path), suffix) ||
            !append(path, sizeof(path), ".dmp"))
            return -1;
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Made at install time, since nothing may allocate after a crash. Not every descriptor of
// the program is close-on-exec (the usage log's file is not): the sender gets 0-2 only.
posix_spawn_file_actions_t g_senderActions;
bool g_senderActionsReady = false;

void startSender() {
    if (!g_senderPath[0] || !g_senderActionsReady || ::access(g_senderPath, X_OK) != 0)
        return;
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return;
    // The sender starts with no blocked signals and default crash handling of its own.
    sigset_t none, crashSignals;
    sigemptyset(&none);
    sigemptyset(&crashSignals);
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGPIPE})
        sigaddset(&crashSignals, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &crashSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* const arguments[] = {g_senderPath, nullptr};
    pid_t child = 0;
    posix_spawn(&child, g_senderPath, &g_senderActions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
}

// Runs on the watcher thread after a crash.
void writeCrashDump(const platform::crash::CrashContext& crash) {
    char dumpPath[4200];
    const int fd = createDumpFile(dumpPath);
    if (fd >= 0) {
        platform::crash::writeMinidump(fd, crash);
        ::close(fd);
    }
    writeInfoFile("lastcrash.info", fd >= 0 ? dumpPath : "");
    writeInfoFile("version.info", g_versionText);
    startSender();
}

void copyInto(char* buffer, size_t capacity, const std::string& text) {
    buffer[0] = 0;
    if (text.size() + 1 <= capacity)
        std::memcpy(buffer, text.c_str(), text.size() + 1);
}

} // namespace

void installCrashHandler() {
    copyInto(g_folder, sizeof(g_folder), getCrashReportFolder());
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    copyInto(g_senderPath, sizeof(g_senderPath),
             error ? std::string() : (program.parent_path() / getFaultpostFileName()).string());
    int build = 0, major = 0, minor = 0;
    getProgramVersion(build, major, minor);
    std::snprintf(g_versionText, sizeof(g_versionText), "%d.%d", major, minor);
    if (!g_senderActionsReady && posix_spawn_file_actions_init(&g_senderActions) == 0)
        g_senderActionsReady = posix_spawn_file_actions_addclosefrom_np(&g_senderActions, 3) == 0;
    platform::crash::installCrashSignals(writeCrashDump, kReportWaitLimitMs);
}

void releaseCrashWatcher() {
    platform::crash::releaseCrashSignals();
}

namespace {

bool allDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

bool isCrashDumpName(const std::string& name) {
    const std::string prefix = "CrashReport_", suffix = ".dmp";
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string middle =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const size_t separator = middle.find('_');
    if (separator == std::string::npos)
        return allDigits(middle);
    return allDigits(middle.substr(0, separator)) && allDigits(middle.substr(separator + 1));
}
