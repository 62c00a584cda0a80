#include "core/base/FileMoves.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

    using Operation =
        std::error_code (*)(const std::string&, const std::string&, const FileMoveCalls&);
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

        std::error_code error = c.operation(source, target, systemFileMoveCalls());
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

// The rarer paths, reached through the system-call seam on the build tree's file system.
class FileMovesSeam : public ::testing::Test {
protected:
    FileMovesSeam() : here(fs::current_path()), other(fs::current_path()) {
        source = here / "take.wav";
        // Larger than one copy buffer, so a copy takes several writes.
        content.resize(200000);
        for (std::size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<char>(i * 7 + i / 256);
        writeFile(source, content);
        ::chmod(source.c_str(), 0604);
    }

    static int failWith(int error) {
        errno = error;
        return -1;
    }

    Folder here;
    Folder other;
    std::string source;
    std::string content;
    FileMoveCalls calls = systemFileMoveCalls();
};

TEST_F(FileMovesSeam, WithoutTheNoReplaceFlagARenameStillNeverReplaces) {
    struct Case {
        const char* what;
        int linkError; // 0: hard links work
        bool targetTaken;
        std::errc expected;
    };
    const Case cases[] = {
        {"hard link to a free name", 0, false, std::errc{}},
        {"hard link onto a taken name", 0, true, std::errc::file_exists},
        {"no hard links, free name", EPERM, false, std::errc{}},
        {"no hard links, taken name", EPERM, true, std::errc::file_exists},
        {"link refused for another reason", EMLINK, false, std::errc::too_many_links},
    };
    int flagCalls = 0;
    calls.renameNoReplace = [&](const char*, const char*) {
        ++flagCalls;
        return failWith(EINVAL);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = here / "renamed.wav";
        writeFile(source, content);
        fs::remove(target);
        if (c.targetTaken)
            writeFile(target, "other");
        calls.link = [&](const char* from, const char* to) {
            return c.linkError ? failWith(c.linkError) : ::link(from, to);
        };
        flagCalls = 0;
        std::error_code error = renameNoReplace(source, target, calls);
        EXPECT_EQ(flagCalls, 1);
        if (c.expected == std::errc{}) {
            EXPECT_FALSE(error) << error.message();
            EXPECT_FALSE(fs::exists(source));
            EXPECT_EQ(readFile(target), content);
        } else {
            EXPECT_TRUE(error == c.expected) << error.message();
            EXPECT_EQ(readFile(source), content);
            EXPECT_EQ(fs::exists(target), c.targetTaken);
            if (c.targetTaken) {
                EXPECT_EQ(readFile(target), "other");
            }
        }
    }
}

// A move that the file system calls cross-device copies, whatever the folders.
TEST_F(FileMovesSeam, ACrossDeviceMoveCopiesContentAndMode) {
    calls.renameNoReplace = [&](const char* from, const char* to) {
        return from == source ? failWith(EXDEV)
                              : ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    };
    const std::string target = other / "take.wav";
    std::error_code error = moveNoReplace(source, target, calls);
    EXPECT_FALSE(error) << error.message();
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(readFile(target), content);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_FALSE(holdsTemporaryCopy(other.path()));
}

TEST_F(FileMovesSeam, ACopyFailingHalfwayKeepsTheSourceAndLeavesNothing) {
    calls.renameNoReplace = [](const char*, const char*) { return failWith(EXDEV); };
    int writes = 0;
    calls.write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (++writes > 1)
            return failWith(ENOSPC);
        return ::write(fd, data, size);
    };
    const std::string target = other / "take.wav";
    std::error_code error = moveNoReplace(source, target, calls);
    EXPECT_TRUE(error == std::errc::no_space_on_device) << error.message();
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(readFile(source), content);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(holdsTemporaryCopy(other.path()));
}

TEST(FileMoves, RenameFileStemKeepsTheExtensionAndTellsWhy) {
    Folder here(fs::current_path());
    writeFile(here / "take.mp3", "recorded");
    writeFile(here / "taken.mp3", "other");
    writeFile(here / "plain", "no extension");
    struct Case {
        const char* fileName;
        const char* stem;
        CFileRename::Outcome outcome;
        const char* nameAfter;
        std::errc error;
    };
    using O = CFileRename::Outcome;
    const Case cases[] = {
        {"take.mp3", "take", O::Unchanged, "take.mp3", std::errc{}},
        {"take.mp3", "taken", O::Failed, "take.mp3", std::errc::file_exists},
        {"take.mp3", "a/b", O::NotPlain, "take.mp3", std::errc{}},
        {"take.mp3", "", O::NotPlain, "take.mp3", std::errc{}},
        {"take.mp3", "calm", O::Renamed, "calm.mp3", std::errc{}},
        {"calm.mp3", "take", O::Renamed, "take.mp3", std::errc{}},
        {"plain", "simple", O::Renamed, "simple", std::errc{}},
        {"gone.mp3", "back", O::Failed, "gone.mp3", std::errc::no_such_file_or_directory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fileName) + " -> " + c.stem);
        const CFileRename result = renameFileStem(here.path().string(), c.fileName, c.stem);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.fileName, c.nameAfter);
        EXPECT_TRUE(result.error == c.error) << result.error.message();
        EXPECT_TRUE(fs::exists(here / c.nameAfter) || c.error != std::errc{});
    }
    EXPECT_EQ(readFile(here / "take.mp3"), "recorded");
    EXPECT_EQ(readFile(here / "taken.mp3"), "other");
    EXPECT_EQ(readFile(here / "simple"), "no extension");
}

} // namespace
