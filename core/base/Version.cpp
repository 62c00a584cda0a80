#include "core/base/Version.h"

#include <sys/utsname.h>

#include <cstdio>

void getProgramVersion(int& build, int& major, int& minor) {
    build = kProgramBuild;
    major = kProgramBuild / 1000;
    minor = kProgramBuild % 1000;
}

COsVersion getOsVersion() {
    COsVersion version;
    utsname names{};
    if (uname(&names) != 0)
        return version;
    std::sscanf(names.release, "%d.%d.%d", &version.major, &version.minor, &version.build);
    version.name = std::string(names.sysname) + " " + names.release;
    return version;
}
