#include "platform/audio/MeasuredFiles.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace platform::audio {

namespace {

// Enough for the files of a session; the index of an hour of sound is about 250 KB.
constexpr std::size_t kKeptFiles = 32;

struct Stamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const Stamp&) const = default;
};

struct Kept {
    std::string path;
    Stamp stamp;
    std::shared_ptr<const MeasuredFile> measured;
};

struct MeasuredFiles {
    std::mutex mutex;
    std::vector<Kept> kept; // the most recently remembered last
};

MeasuredFiles& measuredFiles() {
    static MeasuredFiles files;
    return files;
}

bool stampOf(const std::string& path, Stamp& stamp) {
    std::error_code error;
    stamp.size = std::filesystem::file_size(path, error);
    if (!error)
        stamp.modified = std::filesystem::last_write_time(path, error);
    return !error;
}

} // namespace

std::shared_ptr<const MeasuredFile> findMeasuredFile(const std::string& path) {
    Stamp stamp;
    if (!stampOf(path, stamp))
        return nullptr;
    MeasuredFiles& files = measuredFiles();
    std::lock_guard lock(files.mutex);
    const auto found = std::find_if(files.kept.begin(), files.kept.end(),
                                    [&](const Kept& kept) { return kept.path == path; });
    if (found == files.kept.end() || !(found->stamp == stamp))
        return nullptr;
    return found->measured;
}

void rememberMeasuredFile(const std::string& path, std::shared_ptr<const MeasuredFile> measured) {
    Stamp stamp;
    if (!measured || !stampOf(path, stamp))
        return;
    MeasuredFiles& files = measuredFiles();
    std::lock_guard lock(files.mutex);
    std::erase_if(files.kept, [&](const Kept& kept) { return kept.path == path; });
    if (files.kept.size() >= kKeptFiles)
        files.kept.erase(files.kept.begin());
    files.kept.push_back({path, stamp, std::move(measured)});
}

} // namespace platform::audio
