#include "testsupport/ScratchFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace testsupport {

namespace {

// A test program that the test starts again (a death test's child) finds its parent's
// folder here and uses it, so that both see the same files.
constexpr const char* kInheritedFolder = "ORVEN_TEST_PROCESS_FOLDER";

// Removes the folder at the end of the process that made it; a child, forked or started
// again, leaves its parent's files alone.
class ProcessFolder {
public:
    ProcessFolder() : owner_(::getpid()) {
        if (const char* inherited = std::getenv(kInheritedFolder); inherited && *inherited) {
            path_ = inherited;
            owner_ = -1;
        } else {
            path_ = std::filesystem::path(ORVEN_TEST_TMP) / ("process-" + std::to_string(owner_));
            ::setenv(kInheritedFolder, path_.c_str(), 1);
        }
        std::filesystem::create_directories(path_);
    }
    ~ProcessFolder() {
        if (::getpid() != owner_)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    pid_t owner_;
    std::filesystem::path path_;
};

} // namespace

std::filesystem::path scratchFolder(const std::string& name) {
    static const ProcessFolder folder;
    if (name.empty())
        return folder.path();
    const std::filesystem::path sub = folder.path() / name;
    std::filesystem::create_directories(sub);
    return sub;
}

std::filesystem::path freshFolder(const std::string& name) {
    const std::filesystem::path sub = scratchFolder() / name;
    std::filesystem::remove_all(sub);
    std::filesystem::create_directories(sub);
    return sub;
}

std::string useScratchHome() {
    static const std::string home = [] {
        const std::filesystem::path h = scratchFolder("home");
        std::filesystem::create_directories(h / "Documents");
        std::filesystem::create_directories(h / ".config");
        std::ofstream(h / ".config" / "user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"" << (h / "Documents").string() << "\"\n";
        ::setenv("HOME", h.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (h / ".config").c_str(), 1);
        return h.string();
    }();
    return home;
}

} // namespace testsupport
