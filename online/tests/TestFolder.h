#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

// A scratch folder of this test process, emptied when the test starts.
inline std::filesystem::path freshTestFolder(const std::string& name) {
    const auto folder =
        std::filesystem::path(ORVEN_TEST_TMP) / (name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
