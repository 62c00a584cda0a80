#pragma once

#include <filesystem>
#include <string>

// A folder of this run's own in the temporary folder, made by mkdtemp so that nobody else
// can have put anything there; removed with everything in it when it goes. Empty path when
// it could not be made.
class CTempFolder {
public:
    explicit CTempFolder(const std::string& prefix);
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Removes what the folder holds and keeps the folder itself.
    void empty() const;

private:
    std::filesystem::path path_;
};
