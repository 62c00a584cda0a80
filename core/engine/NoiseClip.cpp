#include "core/engine/NoiseClip.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "core/engine/AudioFileReader.h"

std::shared_ptr<const CNoiseClip> CNoiseClip::get(const std::string& path, unsigned rate) {
    static std::mutex lock;
    static std::map<std::pair<std::string, unsigned>, std::shared_ptr<const CNoiseClip>> clips;
    std::lock_guard guard(lock);
    auto& cached = clips[{path, rate}];
    if (!cached) {
        auto clip = std::make_shared<CNoiseClip>();
        if (!clip->load(path, rate)) {
            clips.erase({path, rate});
            return nullptr;
        }
        cached = std::move(clip);
    }
    return cached;
}

bool CNoiseClip::load(const std::string& path, unsigned rate) {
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
        const std::size_t take = std::min<std::size_t>(frames, length - filled);
        std::copy_n(block.begin(), 2 * take, samples_.begin() + 2 * filled);
        filled += take;
    }
    return true;
}
