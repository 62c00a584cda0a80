#include "core/base/FileMoves.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// A folder of the test's own below `parent`, removed at the end.
class Folder {
public:
    explicit Folder(const fs::path& parent) {
        std::string pattern = (parent / "orven-moves-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~Folder() {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

dev_t deviceOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_dev : 0;
}

bool holdsTemporaryCopy(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".part-") != std::string::npos)
            return true;
    return false;
}

TEST(FileMoves, PlainFileNames) {
    struct Case {
        const char* name;
        bool plain;
    };
    const Case cases[] = {{"take 1", true},       {"Stimme – Übung", true},
                          {".hidden", true},      {"", false},
                          {".", false},           {"..", false},
                          {"a/b", false},         {"/", false},
                          {"line\nbreak", false}, {"tab\t", false},
                          {"del\x7f", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isPlainFileName(c.name), c.plain);
    }
}

// Renames and moves within one file system and onto another one (/dev/shm).
TEST(FileMoves, NeverReplaceAndLeaveTheSourceOnFailure) {
    Folder here(fs::current_path());
    Folder other(fs::current_path());
    Folder shm("/dev/shm");
    ASSERT_FALSE(here.path().empty());
    ASSERT_FALSE(shm.path().empty());
    if (deviceOf(here.path()) == deviceOf(shm.path()))
        GTEST_SKIP() << "/dev/shm is on the build tree's file system";

    using Operation = std::error_code (*)(const std::string&, const std::string&);
    struct Case {
        const char* what;
        Operation operation;
        const Folder& target;
        bool targetTaken;
        std::errc expected; // std::errc{} for success
    };
    const Case cases[] = {
        {"rename to a free name", renameNoReplace, here, false, std::errc{}},
        {"rename onto a taken name", renameNoReplace, here, true, std::errc::file_exists},
        {"move into another folder", moveNoReplace, other, false, std::errc{}},
        {"move onto a taken name", moveNoReplace, other, true, std::errc::file_exists},
        {"move onto another file system", moveNoReplace, shm, false, std::errc{}},
        {"move onto a taken name elsewhere", moveNoReplace, shm, true, std::errc::file_exists},
        {"rename onto another file system", renameNoReplace, shm, false,
         std::errc::cross_device_link},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = here / "take.wav";
        const std::string target = c.target / "moved.wav";
        writeFile(source, "recorded");
        ::chmod(source.c_str(), 0640);
        fs::remove(target);
        if (c.targetTaken)
            writeFile(target, "other");

        std::error_code error = c.operation(source, target);
        if (c.expected == std::errc{}) {
            EXPECT_FALSE(error) << error.message();
            EXPECT_FALSE(fs::exists(source));
            EXPECT_EQ(readFile(target), "recorded");
            EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        } else {
            EXPECT_TRUE(error == c.expected) << error.message();
            EXPECT_EQ(readFile(source), "recorded");
            EXPECT_EQ(fs::exists(target), c.targetTaken);
            if (c.targetTaken) {
                EXPECT_EQ(readFile(target), "other");
            }
        }
        // No temporary copy stays behind.
        EXPECT_FALSE(holdsTemporaryCopy(c.target.path()));
        fs::remove(source);
        fs::remove(target);
    }
}

TEST(FileMoves, AMissingTargetFolderKeepsTheSource) {
    Folder here(fs::current_path());
    Folder shm("/dev/shm");
    const std::string source = here / "take.wav";
    for (const std::string& target : {here / "missing/take.wav", shm / "missing/take.wav"}) {
        SCOPED_TRACE(target);
        writeFile(source, "recorded");
        EXPECT_EQ(moveNoReplace(source, target), std::errc::no_such_file_or_directory);
        EXPECT_EQ(readFile(source), "recorded");
    }
}

} // namespace
