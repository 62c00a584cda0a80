#pragma once

#include <string>

inline constexpr int kProgramBuild = 7009;

// Build 7009, major 7, minor = build % 1000.
void getProgramVersion(int& build, int& major, int& minor);

struct COsVersion {
    int major = 0;
    int minor = 0;
    int build = 0;
    std::string name; // kernel name and release, such as "Linux 6.1.0-18-amd64"
};

// The running kernel's version; all zero when it cannot be read.
COsVersion getOsVersion();
