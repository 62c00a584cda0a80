#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/model/FileDurationProbe.h"
#include "platform/settings/SettingsStore.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SessionFixture.h"

namespace testing_support {

using namespace testsupport;

// Settings of this process only, so the document's audio options start from defaults.
inline void useOwnSettings() {
    static bool done = false;
    if (!done) {
        platform::settings::useSettingsFile(freshFolder("settings") / "settings.conf");
        done = true;
    }
}

// Sound files the probe knows: each exists as an empty file with a made-up length.
class CFakeSounds {
public:
    explicit CFakeSounds(const std::filesystem::path& folder) : folder_(folder) {
        installFileDurationProbe(
            [this](const std::string& path, double& seconds, std::string& error) {
                auto found = lengths_.find(path);
                if (found == lengths_.end()) {
                    error = "unreadable";
                    return false;
                }
                seconds = found->second;
                return true;
            });
    }
    ~CFakeSounds() { installFileDurationProbe(nullptr); }
    std::string add(const std::string& name, double seconds) {
        std::string path = (folder_ / name).string();
        std::ofstream(path).put('x');
        lengths_[path] = seconds;
        return path;
    }
    // A file that exists but that the reader cannot measure.
    std::string addBroken(const std::string& name) {
        std::string path = (folder_ / name).string();
        std::ofstream(path).put('x');
        return path;
    }

private:
    std::filesystem::path folder_;
    std::map<std::string, double> lengths_;
};

} // namespace testing_support
