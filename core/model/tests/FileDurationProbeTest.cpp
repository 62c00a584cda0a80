#include "core/model/FileDurationProbe.h"

#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using testsupport::freshFolder;

// A probe that counts its calls and reads a file's length as its size in bytes.
struct CountingProbe {
    int calls = 0;
    void install() {
        installFileDurationProbe([this](const std::string& path, double& seconds, std::string&) {
            ++calls;
            seconds = static_cast<double>(std::filesystem::file_size(path));
            return seconds > 0;
        });
    }
};

void writeBytes(const std::filesystem::path& path, int count) {
    std::ofstream(path, std::ios::binary) << std::string(static_cast<std::size_t>(count), 'x');
}

double probed(const std::filesystem::path& path) {
    double seconds = -1;
    std::string error;
    return probeFileDuration(path.string(), seconds, error) ? seconds : -1;
}

// A file is measured once while it stays as it was; a new size or modification time, or a
// new probe, measures it again. Failures are not remembered.
TEST(FileDurationProbe, RemembersEachFileUntilItChanges) {
    const auto folder = freshFolder("probe-cache");
    const auto file = folder / "a.wav";
    const auto empty = folder / "empty.wav";
    writeBytes(file, 3);
    writeBytes(empty, 0);
    CountingProbe probe;
    probe.install();

    struct Step {
        const char* what;
        std::function<void()> change;
        const std::filesystem::path* path;
        double seconds;
        int calls;
    };
    const Step steps[] = {
        {"first", [] {}, &file, 3, 1},
        {"same again", [] {}, &file, 3, 1},
        {"new size", [&] { writeBytes(file, 5); }, &file, 5, 2},
        {"new time",
         [&] {
             std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) +
                                                        std::chrono::seconds(10));
         },
         &file, 5, 3},
        {"unchanged after that", [] {}, &file, 5, 3},
        {"unreadable", [] {}, &empty, -1, 4},
        {"unreadable again", [] {}, &empty, -1, 5},
        {"new probe", [&] { probe.install(); }, &file, 5, 6},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(probed(*step.path), step.seconds) << step.what;
        EXPECT_EQ(probe.calls, step.calls) << step.what;
    }
    installFileDurationProbe(nullptr);
}

} // namespace
