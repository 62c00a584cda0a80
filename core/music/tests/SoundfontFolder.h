#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Points the installed data folder at a scratch folder of this process whose Soundfonts
// folder holds font under the program's soundfont name (nothing when font is empty).
class SoundfontFolder {
public:
    SoundfontFolder(const std::string& name, const std::string& font) {
        namespace fs = std::filesystem;
        m_root = fs::path(ORVEN_TEST_TMP) / ("music-" + std::to_string(getpid())) / name;
        fs::remove_all(m_root);
        fs::create_directories(m_root / "Soundfonts");
        if (!font.empty())
            fs::create_symlink(font, m_root / "Soundfonts" / "ORVEN Studio.sf2");
        if (const char* previous = std::getenv("ORVEN_DATA_DIR"))
            m_previous = previous;
        setenv("ORVEN_DATA_DIR", m_root.c_str(), 1);
    }
    ~SoundfontFolder() {
        if (m_previous.empty())
            unsetenv("ORVEN_DATA_DIR");
        else
            setenv("ORVEN_DATA_DIR", m_previous.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    SoundfontFolder(const SoundfontFolder&) = delete;
    SoundfontFolder& operator=(const SoundfontFolder&) = delete;

    std::string fontPath() const { return (m_root / "Soundfonts" / "ORVEN Studio.sf2").string(); }

private:
    std::filesystem::path m_root;
    std::string m_previous;
};
