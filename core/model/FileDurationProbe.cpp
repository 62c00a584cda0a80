#include "core/model/FileDurationProbe.h"

#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace {

// A measured file, valid while its size and modification time stay the same.
struct ProbedFile {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    double seconds = 0.0;
};

struct ProbeState {
    std::mutex mutex;
    FileDurationProbe probe;
    std::unordered_map<std::string, ProbedFile> measured;
};

ProbeState& state() {
    static ProbeState probeState;
    return probeState;
}

} // namespace

void installFileDurationProbe(FileDurationProbe probe) {
    ProbeState& s = state();
    std::lock_guard lock(s.mutex);
    s.probe = std::move(probe);
    s.measured.clear();
}

bool probeFileDuration(const std::string& path, double& seconds, std::string& errorText) {
    seconds = 0.0;
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        errorText = "The sound file \"" + path + "\" cannot be found.";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const std::filesystem::file_time_type modified =
        error ? std::filesystem::file_time_type() : std::filesystem::last_write_time(path, error);
    const bool stamped = !error;
    ProbeState& s = state();
    FileDurationProbe probe;
    {
        std::lock_guard lock(s.mutex);
        // Decoding a compressed file to count its frames is slow; a Gap drag asks again and
        // again for the same files.
        if (auto found = s.measured.find(path); stamped && found != s.measured.end() &&
                                                found->second.size == size &&
                                                found->second.modified == modified) {
            seconds = found->second.seconds;
            return true;
        }
        probe = s.probe;
    }
    if (!probe) {
        errorText = "The length of the sound file \"" + path +
                    "\" cannot be read: no sound-file reader is available.";
        return false;
    }
    if (!probe(path, seconds, errorText)) {
        if (errorText.empty())
            errorText = "The sound file \"" + path + "\" cannot be read.";
        seconds = 0.0;
        return false;
    }
    if (stamped) {
        std::lock_guard lock(s.mutex);
        s.measured[path] = {size, modified, seconds};
    }
    return true;
}
