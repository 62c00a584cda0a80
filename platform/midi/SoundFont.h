#pragma once

#include <memory>
#include <string>

namespace platform::midi {

// A soundfont file kept loaded for the whole process, so that streams made later share its
// sample data instead of reading the file again.
class SoundFont {
public:
    // The loaded font for path, loading it on first use; null with error set on failure.
    static std::shared_ptr<const SoundFont> load(const std::string& path, std::string& error);

    const std::string& path() const { return m_path; }
    ~SoundFont();

    struct Keeper;
    SoundFont(std::string path, std::unique_ptr<Keeper> keeper);

private:
    std::string m_path;
    std::unique_ptr<Keeper> m_keeper;
};

} // namespace platform::midi
