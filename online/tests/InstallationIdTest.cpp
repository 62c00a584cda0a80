#include "online/InstallationId.h"

#include "platform/settings/SettingsStore.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The id that a first run with an empty settings file makes, from a process of its own.
std::string firstRunId(const std::filesystem::path& settings) {
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        platform::settings::useSettingsFile(settings);
        const std::string& id = getInstallationId();
        const bool written = ::write(out[1], id.data(), id.size()) == ssize_t(id.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(out[1]);
    std::string id;
    char buffer[64];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof(buffer))) > 0;)
        id.append(buffer, size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? id : std::string();
}

} // namespace

TEST(InstallationIdTest, FreshHomesGetDifferentIdsThatAreKept) {
    const auto folder = testsupport::freshFolder("installation-id");
    const auto first = folder / "first.conf";
    const auto second = folder / "second.conf";
    const std::string a = firstRunId(first);
    const std::string b = firstRunId(second);
    for (const std::string& id : {a, b}) {
        EXPECT_EQ(id.size(), 16u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    }
    EXPECT_NE(a, b);
    // A later run reads the id back instead of making a new one.
    EXPECT_EQ(firstRunId(first), a);
    std::ifstream in(first);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find(a), std::string::npos);
    std::filesystem::remove_all(folder);
}
