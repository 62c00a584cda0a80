#include "core/model/FileDurationProbe.h"

#include <filesystem>

namespace {

FileDurationProbe& installedProbe() {
    static FileDurationProbe probe;
    return probe;
}

} // namespace

void installFileDurationProbe(FileDurationProbe probe) {
    installedProbe() = std::move(probe);
}

bool probeFileDuration(const std::string& path, double& seconds, std::string& errorText) {
    seconds = 0.0;
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        errorText = "The sound file \"" + path + "\" cannot be found.";
        return false;
    }
    const FileDurationProbe& probe = installedProbe();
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
    return true;
}
