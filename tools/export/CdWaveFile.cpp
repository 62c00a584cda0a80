#include "tools/export/CdWaveFile.h"

#include "core/engine/AudioFileReader.h"
#include "core/engine/FileEncoder.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// floor(done x 100 / (total - 1)) as far as 100; a file of at most one frame is done at once.
int percentOf(std::int64_t done, std::int64_t total) {
    if (total <= 1)
        return 100;
    return static_cast<int>(std::min<std::int64_t>(100, done * 100 / (total - 1)));
}

bool writeAll(CAudioFileReader& reader, CFileEncoder& encoder,
              const std::function<bool()>& keepGoing,
              const std::function<void(int percent)>& percent) {
    const std::int64_t total = reader.getLength();
    std::vector<float> block(std::size_t{CAudioFileReader::kBlockFrames} * 2);
    int lastPercent = -1;
    for (std::int64_t done = 0; done < total;) {
        if (!keepGoing())
            return false;
        unsigned frames = 0;
        if (!reader.readBlock(block.data(), frames) || frames == 0)
            return false;
        // Past its end the reader gives silence, which stays off the disc.
        const auto wanted = static_cast<unsigned>(std::min<std::int64_t>(frames, total - done));
        if (!encoder.writeFloat(block.data(), wanted))
            return false;
        done += wanted;
        const int now = percentOf(done, total);
        if (now > lastPercent) {
            lastPercent = now;
            percent(now);
        }
    }
    return keepGoing();
}

} // namespace

bool convertToCdWave(const std::string& source, const std::string& target,
                     const std::function<bool()>& keepGoing,
                     const std::function<void(int percent)>& percent) {
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
    CAudioFileReader reader;
    if (!reader.open(source, 44100, false, true))
        return false;
    CFileEncoder encoder;
    if (!encoder.start(target, 2, kExportFormatWav, 3, 0, 44100, false, true))
        return false;
    const bool written = writeAll(reader, encoder, keepGoing, percent);
    reader.close();
    const bool completed = encoder.stop() && written;
    if (!completed)
        std::filesystem::remove(target, ignored);
    return completed;
}
