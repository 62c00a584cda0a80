#pragma once

#include "testsupport/ScopedVariable.h"

#include <filesystem>
#include <string>

namespace testsupport {

// Points the installed data folder at a scratch folder of this process whose Soundfonts
// folder holds font under the program's soundfont name (nothing when font is empty).
class SoundfontFolder {
public:
    SoundfontFolder(const std::string& name, const std::string& font);
    ~SoundfontFolder();
    SoundfontFolder(const SoundfontFolder&) = delete;
    SoundfontFolder& operator=(const SoundfontFolder&) = delete;

    std::string fontPath() const;

private:
    std::filesystem::path root_;
    ScopedVariable dataFolder_;
};

} // namespace testsupport
