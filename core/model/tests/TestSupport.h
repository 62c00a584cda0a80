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

namespace testing_support {

// A folder of this test process's own, emptied on first use.
inline std::filesystem::path scratch(const std::string& name) {
    std::filesystem::path folder =
        std::filesystem::path(ORVEN_TEST_TMP) / ("model-" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Settings of this process only, so the document's audio options start from defaults.
inline void useOwnSettings() {
    static bool done = false;
    if (!done) {
        platform::settings::useSettingsFile(scratch("settings") / "settings.conf");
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

// Little-endian bytes written by hand from the file layout, independent of CArchive.
struct CBytes {
    std::vector<std::uint8_t> data;

    CBytes& u8(int v) {
        data.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    CBytes& i32(std::int64_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    CBytes& f64(double v) {
        std::uint64_t u = 0;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            data.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    // An ASCII text in the Unicode form (short lengths only).
    CBytes& text(const std::string& ascii) {
        u8(0xFF).u8(0xFE).u8(0xFF).u8(static_cast<int>(ascii.size()));
        for (char c : ascii)
            u8(c).u8(0);
        return *this;
    }
    CBytes& bytes(const std::vector<std::uint8_t>& more) {
        data.insert(data.end(), more.begin(), more.end());
        return *this;
    }
    // A property in Value mode as setValue leaves it; the walk spans the range, rate 3.
    CBytes& valueProperty(double min, double max, double value) {
        double y = (value - min) / (max - min) + 0.0001;
        i32(0).f64(min).f64(max).f64(value);
        i32(0).i32(2).f64(0).f64(y).f64(1).f64(y);
        return f64(min).f64(max).f64(min).f64(max).i32(3);
    }
};

} // namespace testing_support
