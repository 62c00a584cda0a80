/*
 * Reads facts about the machine from text files below a root folder that can be replaced. The file
 * readers build their paths with below() and load them through readWholeFile(); what cannot be
 * read becomes an empty field or an error value. The processor count comes from the scheduler and
 * ignores the root. The root is a plain static without a lock, so it has to be set before other
 * threads read.
 */
#include "platform/system/SystemInfo.h"

#include <sched.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace platform::system {
namespace {

fs::path& root() {
    static fs::path folder = "/";
    return folder;
}

// The leading slash is skipped because joining an absolute path would discard the root:
// "/etc/os-release" under "/tmp/fake" gives "/tmp/fake/etc/os-release".
fs::path below(const char* absolute) {
    return root() / (absolute + 1);
}

std::optional<std::string> readWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Copied to the end of the stream, since files in /proc report a size of 0. An empty file
    // gives an empty string, not nullopt.
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// os-release values follow shell quoting: "..." or '...' with backslash escapes.
std::string unquote(const std::string& raw) {
    if (raw.size() < 2 || (raw.front() != '"' && raw.front() != '\''))
        return raw;
    const char quote = raw.front();
    std::string value;
    for (size_t i = 1; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == quote)
            break;
        // Only double quotes give the backslash a meaning: "a\"b" becomes a"b, while single-quoted
        // text keeps it.
        if (c == '\\' && quote == '"' && i + 1 < raw.size())
            value += raw[++i];
        else
            value += c;
    }
    return value;
}

} // namespace

void setRootFolder(const fs::path& folder) {
    root() = folder.empty() ? fs::path("/") : folder;
}

const fs::path& rootFolder() {
    return root();
}

std::map<std::string, std::string> readOsRelease() {
    std::map<std::string, std::string> values;
    auto text = readWholeFile(below("/etc/os-release"));
    if (!text)
        text = readWholeFile(below("/usr/lib/os-release"));
    if (!text)
        return values;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t equals = line.find('=');
        // Splits at the first '=', so a value may contain more of them; a line without a key is
        // skipped.
        if (equals == std::string::npos || equals == 0)
            continue;
        std::string raw = line.substr(equals + 1);
        while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' '))
            raw.pop_back();
        values[line.substr(0, equals)] = unquote(raw);
    }
    return values;
}

KernelInfo readKernel() {
    KernelInfo kernel;
    if (auto name = readWholeFile(below("/proc/sys/kernel/ostype")))
        kernel.name = firstLine(*name);
    if (auto release = readWholeFile(below("/proc/sys/kernel/osrelease")))
        kernel.release = firstLine(*release);
    utsname names{};
    // Under a fake root the host's own answers must not fill the gaps.
    if (root() == "/" && (kernel.name.empty() || kernel.release.empty()) && uname(&names) == 0) {
        if (kernel.name.empty())
            kernel.name = names.sysname;
        if (kernel.release.empty())
            kernel.release = names.release;
    }
    // "6.1.0-18-amd64" gives 6 and 1; an empty release leaves both at 0.
    std::sscanf(kernel.release.c_str(), "%d.%d", &kernel.major, &kernel.minor);
    return kernel;
}

ChassisType readChassisType() {
    ChassisType chassis;
    const fs::path path = below("/sys/class/dmi/id/chassis_type");
    std::error_code error;
    if (!fs::exists(path, error)) {
        chassis.error = ChassisError::Missing;
        return chassis;
    }
    const auto text = readWholeFile(path);
    int value = 0;
    char rest = 0;
    // "10\n" and "10" are accepted, the latter leaving rest at 0; "10x", "-1" and text without a
    // number are not.
    if (!text || std::sscanf(text->c_str(), "%d%c", &value, &rest) < 1 || value < 0 ||
        (rest != 0 && rest != '\n')) {
        chassis.error = ChassisError::Unreadable;
        return chassis;
    }
    chassis.value = value;
    return chassis;
}

int usableProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(CPU_COUNT(&set), 1);
    }
    // Used when the affinity cannot be read; hardware_concurrency() may return 0 for unknown,
    // hence the minimum.
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

} // namespace platform::system
