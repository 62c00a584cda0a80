#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform::settings {

// String values grouped under a key path, kept in one key file. Every write saves the
// whole file through a temporary file and a rename, so a failed save keeps the old file.
// A damaged file gives the values of the lines that can be read; the first save keeps the
// damaged file beside the new one, with kDamagedSuffix added to its name.
class Store {
public:
    static constexpr const char* kDamagedSuffix = ".damaged";

    explicit Store(std::filesystem::path file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    std::optional<std::string> read(const std::string& group, const std::string& key);
    // Returns false when the file could not be saved; the value is then kept in memory only.
    bool write(const std::string& group, const std::string& key, const std::string& value);

    const std::filesystem::path& file() const { return file_; }

private:
    void loadIfNeeded();
    bool save();

    struct KeyFile;
    std::filesystem::path file_;
    std::unique_ptr<KeyFile> keys_;
    bool loaded_ = false;
    bool damaged_ = false;
    std::mutex mutex_;
};

// The program's settings file: $XDG_CONFIG_HOME/tavrinoch/orven-studio-7.conf.
std::filesystem::path defaultSettingsFile();

// The store every caller shares. Tests point it at a file of their own.
Store& sharedStore();
void useSettingsFile(const std::filesystem::path& file);

} // namespace platform::settings
