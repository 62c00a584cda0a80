#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace platform::system {

// Every reader looks below this folder, "/" unless a test points it at a fake tree.
void setRootFolder(const std::filesystem::path& root);
const std::filesystem::path& rootFolder();

// Key/value pairs of /etc/os-release (falling back to /usr/lib/os-release), with quotes
// and backslash escapes removed. Empty when neither file can be read.
std::map<std::string, std::string> readOsRelease();

struct KernelInfo {
    std::string name;    // such as "Linux"
    std::string release; // such as "6.1.0-18-amd64"
    int major = 0;
    int minor = 0;
};

// The kernel's name and release from /proc/sys/kernel; on the real root, uname() fills in
// what /proc does not give. Empty fields when nothing could be read.
KernelInfo readKernel();

enum class ChassisError { Missing, Unreadable };

// The SMBIOS chassis type of /sys/class/dmi/id/chassis_type, or why there is none.
struct ChassisType {
    std::optional<int> value;
    ChassisError error = ChassisError::Missing;
};
ChassisType readChassisType();

// The processors the calling thread may run on (its affinity, which taskset narrows), at
// least 1.
int usableProcessorCount();

} // namespace platform::system
