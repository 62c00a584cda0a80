#pragma once

#include <memory>
#include <string>

namespace platform::midi {

// A soundfont file kept loaded for the whole process. Every stream plays on a synthesizer of
// its own and borrows a loaded copy of the font's instruments for its lifetime, so that a
// stream start never reads the file again and no state passes from one stream to the next.
class SoundFont : public std::enable_shared_from_this<SoundFont> {
public:
    // The loaded font for path, loading it on first use; null with error set on failure.
    static std::shared_ptr<const SoundFont> load(const std::string& path, std::string& error);

    const std::string& path() const { return m_path; }
    ~SoundFont();

    // The synthesizer's side of the font; complete only where the synthesizer is made.
    struct Keeper;
    SoundFont(std::string path, std::unique_ptr<Keeper> keeper);
    Keeper& keeper() const { return *m_keeper; }

private:
    std::string m_path;
    std::unique_ptr<Keeper> m_keeper;
};

} // namespace platform::midi
