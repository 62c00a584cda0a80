/*
 * Keeps decoded sound files in a process-wide cache keyed by path and rate. get compares the
 * file's present time and size with those stored beside the clip, and calls load only when there
 * is no clip or they differ. Callers share ownership, so a clip replaced in the cache lives on
 * until its last user lets go.
 */
#include "core/engine/SoundClip.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include "core/engine/AudioFileReader.h"
#include "platform/audio/RealtimeThread.h"

namespace {

// What tells that a file was replaced since it was decoded.
struct FileStamp {
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

bool stampOf(const std::string& path, FileStamp& stamp) {
    std::error_code error;
    stamp.written = std::filesystem::last_write_time(path, error);
    if (error) {
        return false;
    }
    stamp.size = std::filesystem::file_size(path, error);
    return !error;
}

struct CachedClip {
    FileStamp stamp;
    std::shared_ptr<const CSoundClip> clip;
};

} // namespace

std::shared_ptr<const CSoundClip> CSoundClip::get(const std::string& path, unsigned rate) {
    platform::audio::noteFileAccess();
    static std::mutex lock;
    static std::map<std::pair<std::string, unsigned>, CachedClip> clips;
    FileStamp stamp;
    // The stamp is taken before decoding, so a file replaced meanwhile no longer matches it and is
    // decoded again on the next call.
    if (!stampOf(path, stamp)) {
        return nullptr;
    }
    // Held during decoding too: a second thread asking for the same clip waits and then reuses it.
    std::lock_guard guard(lock);
    CachedClip& cached = clips[{path, rate}];
    if (!cached.clip || !(cached.stamp == stamp)) {
        auto clip = std::make_shared<CSoundClip>();
        if (!clip->load(path, rate)) {
            // The lookup above has already inserted an entry, so a failed load must remove it.
            clips.erase({path, rate});
            return nullptr;
        }
        cached = {stamp, std::move(clip)};
    }
    return cached.clip;
}

bool CSoundClip::load(const std::string& path, unsigned rate) {
    CAudioFileReader reader;
    if (!reader.open(path, rate, false, true)) {
        return false;
    }
    const std::int64_t length = reader.getLength();
    if (length <= 0) {
        return false;
    }
    samples_.resize(2 * static_cast<std::size_t>(length));
    std::size_t filled = 0;
    std::vector<float> block(2 * CAudioFileReader::kBlockFrames);
    while (filled < static_cast<std::size_t>(length)) {
        unsigned frames = 0;
        if (!reader.readBlock(block.data(), frames) || frames == 0) {
            return false;
        }
        // The last block may reach past the reported length: with blocks of 4096 frames, a length
        // of 10000 takes 4096, 4096 and 1808.
        const std::size_t take = std::min<std::size_t>(frames, length - filled);
        std::copy_n(block.begin(), 2 * take, samples_.begin() + 2 * filled);
        filled += take;
    }
    return true;
}
