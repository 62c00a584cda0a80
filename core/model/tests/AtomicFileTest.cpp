/*
 * Checks that a save leaves a target with either its new bytes or its old content and clears away
 * its temporary file. The tests take a folder from freshFolder, run a save and judge it by listing
 * the folder and reading the file back. Two of them fork, because a kill and a file size limit act
 * on a whole process. The last one drives ReplacingFile itself, in the order open, write to fd,
 * commitNew, so that another file can appear in between.
 */
#include "core/model/AtomicFile.h"

#include "platform/system/ReplacingFile.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::freshFolder;

namespace {

// The order of a folder listing is unspecified, so the result is compared as a list just where one
// entry is expected.
std::vector<fs::path> folderEntries(const fs::path& folder) {
    return {fs::directory_iterator(folder), fs::directory_iterator()};
}

// A file that cannot be opened gives an empty string, which then fails the comparison with the
// expected text.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the process has a file open below the folder (the save's temporary file, named
// or not).
bool hasFileOpenIn(pid_t pid, const fs::path& folder) {
    std::error_code error;
    // The links in /proc hold resolved absolute paths, so the folder must have that form too. The
    // slash keeps a sibling such as killed2 from matching killed. Testing just the start also
    // matches a file without a name, whose link ends in " (deleted)".
    const std::string prefix = folder.string() + "/";
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        // A descriptor may be closed between the listing and this call; the error then skips that
        // entry.
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target.string().rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

} // namespace

TEST(AtomicFile, WritesThroughATemporaryFileAndReadsBack) {
    const fs::path folder = freshFolder("write");
    std::string path = (folder / "a.orv").string();
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path, {1, 2, 3}, error)) << error;
    // Shorter than the first save, so a third byte left from {1, 2, 3} would show below.
    ASSERT_TRUE(writeFileAtomically(path, {4, 5}, error)) << error;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readFileBytes(path, bytes, error)) << error;
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{4, 5}));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFile) {
    const fs::path folder = freshFolder("fail");
    fs::create_directories(folder / "target");
    std::string error;
    // The target is a folder, so the rename fails.
    EXPECT_FALSE(writeFileAtomically((folder / "target").string(), {1}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(folder / "target"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // There is no parent folder to write into. From here on error may still hold the earlier text,
    // so just the return values are checked.
    EXPECT_FALSE(writeFileAtomically((folder / "missing" / "x").string(), {1}, error));
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(readFileBytes((folder / "nothing").string(), bytes, error));
}

TEST(AtomicFile, AKilledSaveLeavesOnlyTheOldFile) {
    const fs::path folder = freshFolder("killed");
    const fs::path path = folder / "large.orv";
    std::ofstream(path) << "old";
    // Filled before the fork, so the child can start saving at once.
    const std::vector<std::uint8_t> large(std::size_t{512} << 20, 7);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which skips the test framework's end of run and does not
    // flush output buffers copied from the parent.
    if (child == 0) {
        std::string error;
        writeFileAtomically(path.string(), large, error);
        ::_exit(0);
    }
    // Killed as soon as its temporary file is open, long before half a gigabyte is written.
    bool seen = false;
    // Waits at least 20000 * 200 microseconds = 4 seconds before giving up.
    for (int i = 0; i < 20000 && !seen; ++i) {
        seen = hasFileOpenIn(child, folder);
        if (!seen)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(child, SIGKILL);
    // The child is reaped before the assertions, so a failing one leaves no process behind.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(seen);
    ASSERT_TRUE(WIFSIGNALED(status));
    // SIGKILL gives the child no chance to clean up, so this holds when the temporary file had no
    // name in the folder at that moment.
    EXPECT_EQ(folderEntries(folder), std::vector<fs::path>{path});
    EXPECT_EQ(fileText(path), "old");
}

TEST(AtomicFile, AFileSizeLimitFailsTheSaveWithItsMessage) {
    const fs::path folder = freshFolder("limit");
    const fs::path path = folder / "limited.orv";
    std::ofstream(path) << "old";
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        // 1 MiB as soft and hard limit, against 4 MiB of data. Set in the child, since it would
        // otherwise hold for the tests that follow.
        rlimit limit{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool saved =
            writeFileAtomically(path.string(), std::vector<std::uint8_t>(4 << 20, 1), error);
        const std::string report = (saved ? "saved " : "failed ") + error;
        (void)!::write(pipe[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string report;
    char buffer[512];
    // Reading ends once no write end is open, which is why the parent closes its own copy first;
    // otherwise this would wait forever.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process; a normal exit shows
    // that the save got an error instead.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(report.rfind("failed ", 0), 0u) << report;
    EXPECT_NE(report.find("File too large"), std::string::npos) << report;
    EXPECT_EQ(folderEntries(folder), std::vector<fs::path>{path});
    EXPECT_EQ(fileText(path), "old");
}

TEST(AtomicFile, AReadOnlyTargetIsRefusedAndUnchanged) {
    const fs::path folder = freshFolder("read-only");
    const fs::path path = folder / "kept.orv";
    std::ofstream(path) << "old";
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string error;
    // A rename needs write permission on the folder, not on the file it replaces, so the refusal
    // has to come from a check of the target itself.
    EXPECT_FALSE(writeFileAtomically(path.string(), {1, 2, 3}, error));
    EXPECT_NE(error.find("kept.orv"), std::string::npos) << error;
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    EXPECT_EQ(fileText(path), "old");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(folderEntries(folder), std::vector<fs::path>{path});
}

TEST(AtomicFile, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirMode) {
    const fs::path folder = freshFolder("modes");
    // The masks turn 0666 into 0644, 0600 and 0666 for a new file, while the replaced one stays at
    // 0640. File names carry the mask in decimal: 022 gives new-18.orv.
    for (mode_t mask : {022, 077, 000}) {
        const fs::path created = folder / ("new-" + std::to_string(mask) + ".orv");
        const fs::path replaced = folder / ("old-" + std::to_string(mask) + ".orv");
        std::ofstream(replaced) << "old";
        ::chmod(replaced.c_str(), 0640);
        // The umask belongs to the whole process, so it is put back before an assertion can leave
        // the test.
        const mode_t previous = ::umask(mask);
        std::string error;
        const bool first = writeFileAtomically(created.string(), {1}, error);
        const bool second = writeFileAtomically(replaced.string(), {2}, error);
        ::umask(previous);
        ASSERT_TRUE(first && second) << error;
        struct stat info {};
        ASSERT_EQ(::stat(created.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask) << "umask " << mask;
        ASSERT_EQ(::stat(replaced.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u) << "umask " << mask;
    }
}

TEST(AtomicFile, StaleTemporaryFilesOfThisProgramAreRemovedOnTheNextSave) {
    const fs::path folder = freshFolder("stale");
    const fs::path stale = folder / ".orven-write-Ab12Cd";
    const fs::path recent = folder / ".orven-write-Ef34Gh";
    const fs::path other = folder / ".orven-write-longer-name";
    for (const fs::path& file : {stale, recent, other})
        std::ofstream(file) << "left over";
    // Age and name both count: stale is old with six characters after the prefix, recent has that
    // form but is new, other is as old but has eleven characters there.
    const auto hoursAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
    fs::last_write_time(stale, hoursAgo);
    fs::last_write_time(other, hoursAgo);
    std::string error;
    ASSERT_TRUE(writeFileAtomically((folder / "next.orv").string(), {1}, error)) << error;
    EXPECT_FALSE(fs::exists(stale));
    // Perhaps another save still writing it; and a name of another pattern.
    EXPECT_TRUE(fs::exists(recent));
    EXPECT_TRUE(fs::exists(other));
}

TEST(AtomicFile, ANewFileNeverReplacesOneThatIsThere) {
    const fs::path folder = freshFolder("new");
    const std::string path = (folder / "[Tone] Calm.orvp").string();
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path, {1, 2}, error, false)) << error;
    EXPECT_EQ(fileText(path), std::string("\x01\x02", 2));
    EXPECT_FALSE(writeFileAtomically(path, {9}, error, false));
    EXPECT_NE(error.find("File exists"), std::string::npos) << error;
    EXPECT_EQ(fileText(path), std::string("\x01\x02", 2));
    EXPECT_EQ(folderEntries(folder).size(), 1u);
}

TEST(AtomicFile, AFileThatAppearsDuringTheWriteIsKept) {
    const fs::path folder = freshFolder("race");
    const std::string path = (folder / "late.orvp").string();
    for (bool named : {false, true}) {
        SCOPED_TRACE(named);
        fs::remove(path);
        platform::system::ReplacingFile file;
        ASSERT_TRUE(file.open(path, (folder / ".orven-write-").string(), named));
        ASSERT_EQ(::write(file.fd(), "new", 3), 3);
        std::ofstream(path) << "other";
        // Cleared so that EEXIST below can come just from commitNew, not from an earlier call.
        errno = 0;
        EXPECT_FALSE(file.commitNew());
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(fileText(path), "other");
        // The object is still in scope, so the temporary name must be gone when commitNew returns,
        // not when the destructor runs.
        EXPECT_EQ(folderEntries(folder).size(), 1u);
    }
    // The counterpart: with the path free again, the same steps put the new file in place.
    fs::remove(path);
    platform::system::ReplacingFile file;
    ASSERT_TRUE(file.open(path, (folder / ".orven-write-").string()));
    ASSERT_EQ(::write(file.fd(), "new", 3), 3);
    EXPECT_TRUE(file.commitNew());
    EXPECT_EQ(fileText(path), "new");
}
