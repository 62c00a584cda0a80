#include "core/base/Folders.h"
#include "core/base/Version.h"

#include <cstdio>

int main() {
    int build = 0, major = 0, minor = 0;
    getProgramVersion(build, major, minor);
    std::printf("ORVEN Studio %d.%d (build %d)\n", major, minor, build);
    std::printf("Data folder: %s\n", getInstallPath().c_str());
    std::printf("The main window is not part of this build yet.\n");
    return 0;
}
