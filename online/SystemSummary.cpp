#include "online/SystemSummary.h"

#include "core/base/TimeTexts.h"
#include "core/base/Version.h"
#include "platform/system/SystemInfo.h"

#include <array>

namespace {

constexpr std::array<const char*, 9> kPlatformRoleNames = {"Unspecified",
                                                           "Desktop",
                                                           "Mobile",
                                                           "Workstation",
                                                           "Enterprise Server",
                                                           "SOHO Server",
                                                           "Appliance PC",
                                                           "Performance Server",
                                                           "Maximum"};

constexpr int kRoleQueryFailed = -3;
constexpr int kRoleNoValue = -4;

std::string entry(const char* name, const std::string& value) {
    return std::string("<b><font color='red'>") + name + "</font></b>=\"" + value + "\"";
}

} // namespace

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    if (what.empty())
        return text;
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

int platformRoleFromChassis(int chassisType) {
    switch (chassisType) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 13:
    case 15:
    case 16:
    case 24:
    case 35:
    case 36:
        return 1;
    case 8:
    case 9:
    case 10:
    case 11:
    case 14:
    case 30:
    case 31:
    case 32:
        return 2;
    case 17:
    case 23:
    case 25:
    case 28:
    case 29:
        return 4;
    default:
        return 0;
    }
}

int queryPlatformRole() {
    const platform::system::ChassisType chassis = platform::system::readChassisType();
    if (!chassis.value)
        return chassis.error == platform::system::ChassisError::Missing ? kRoleQueryFailed
                                                                        : kRoleNoValue;
    return platformRoleFromChassis(*chassis.value);
}

std::string platformRoleName(int code) {
    if (code >= 0 && code < int(kPlatformRoleNames.size()))
        return kPlatformRoleNames[size_t(code)];
    if (code == kRoleQueryFailed)
        return "none";
    if (code < 0)
        return formatStdString("***err-%d", -code);
    return "***err-index out of range";
}

std::string getOsVersionName() {
    const auto release = platform::system::readOsRelease();
    const platform::system::KernelInfo kernel = platform::system::readKernel();
    auto value = [&](const char* key) {
        const auto found = release.find(key);
        return found == release.end() ? std::string() : found->second;
    };
    std::string name = value("PRETTY_NAME");
    if (name.empty() && !value("NAME").empty()) {
        name = value("NAME");
        if (const std::string version = value("VERSION"); !version.empty())
            name.append(" ").append(version);
    }
    if (name.empty())
        return formatStdString("Unknown OS Version: uname() returned: %d.%d", kernel.major,
                               kernel.minor);
    if (!kernel.release.empty())
        name.append("; ").append(kernel.name).append(" ").append(kernel.release);
    return name;
}

std::string getSystemSummary() {
    int build = 0, major = 0, minor = 0;
    getProgramVersion(build, major, minor);
    const std::string summary = entry("SoftwareVersion", formatStdString("%d.%d", major, minor)) +
                                ", " + entry("OSVersion", getOsVersionName()) + ", " +
                                entry("PlatformRole", platformRoleName(queryPlatformRole()));
    return replaceAll(summary, "%", "%%");
}
