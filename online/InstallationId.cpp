#include "online/InstallationId.h"

#include "core/base/Registry.h"
#include "core/base/Version.h"

#include <sys/random.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* kInstallationIdValue = "InstallationId";

// Sixteen hex digits from the system's random source, which differs on every machine,
// unlike the program's generator before anything has seeded it.
std::string makeInstallationId() {
    std::uint64_t bits = 0;
    auto* at = reinterpret_cast<unsigned char*>(&bits);
    size_t filled = 0;
    while (filled < sizeof(bits)) {
        const ssize_t n = ::getrandom(at + filled, sizeof(bits) - filled, 0);
        if (n > 0)
            filled += size_t(n);
    }
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

} // namespace

const std::string& getInstallationId() {
    static const std::string id = [] {
        std::string value;
        if (regReadString(RegHive::CurrentUser, kInstallationIdValue, value) && !value.empty())
            return value;
        value = makeInstallationId();
        regWriteString(RegHive::CurrentUser, kInstallationIdValue, value);
        return value;
    }();
    return id;
}

const std::string& getInstallationVersion() {
    static const std::string version = [] {
        int build = 0, major = 0, minor = 0;
        getProgramVersion(build, major, minor);
        return std::to_string(major) + "." + std::to_string(minor);
    }();
    return version;
}
