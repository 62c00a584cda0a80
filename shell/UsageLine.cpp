#include "shell/UsageLine.h"

#include "core/base/Random.h"
#include "core/base/Registry.h"
#include "core/base/Version.h"
#include "online/UsageLog.h"

#include <cstdio>

namespace {
constexpr const char* kInstallationIdValue = "InstallationId";
}

const std::string& getInstallationId() {
    static const std::string id = [] {
        std::string value;
        if (regReadString(RegHive::CurrentUser, kInstallationIdValue, value) && !value.empty())
            return value;
        char text[17];
        for (int i = 0; i < 16; ++i)
            std::snprintf(text + i, 2, "%x", getRandomInt(16));
        value = text;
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

void writeUsageLine(CUsageLog* log, const std::string& text) {
    if (log)
        log->addText(getInstallationId(), getInstallationVersion(), text);
}
