#include "tools/export/CdWaveFile.h"

#include "core/engine/AudioFileReader.h"
#include "core/engine/FileEncoder.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// floor(done x 100 / (total - 1)) as far as 100; a file of at most one frame is done at once.
int percentOf(std::int64_t done, std::int64_t total) {
    if (total <= 1)
        return 100;
    return static_cast<int>(std::min<std::int64_t>(100, done * 100 / (total - 1)));
}

// Decoding and resampling take about three quarters of a conversion: a thread of its own
// reads the blocks ahead while the calling thread writes the ones before, so the dialog's
// thread only writes and refreshes. The reader gives the CD's 16-bit samples itself, rounded
// as for playback, and the encoder only copies them.
class CBlocksAhead {
public:
    struct Block {
        std::vector<std::uint32_t> frames =
            std::vector<std::uint32_t>(CAudioFileReader::kBlockFrames);
        unsigned count = 0;
        bool read = false;
    };

    CBlocksAhead(CAudioFileReader& reader, std::int64_t total)
        : m_thread([this, &reader, total] { readAll(reader, total); }) {}
    ~CBlocksAhead() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // The next block in order; waits for the reading thread.
    const Block& next() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_filled > 0; });
        return m_ring[m_taken % kBlocks];
    }
    // The block from next() is written: its room goes back to the reading thread.
    void release() {
        {
            std::lock_guard lock(m_mutex);
            --m_filled;
            ++m_taken;
        }
        m_changed.notify_all();
    }

private:
    static constexpr std::size_t kBlocks = 8;

    void readAll(CAudioFileReader& reader, std::int64_t total) {
        std::size_t put = 0;
        for (std::int64_t done = 0; done < total; ++put) {
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stop || m_filled < kBlocks; });
                if (m_stop)
                    return;
            }
            Block& block = m_ring[put % kBlocks];
            // Past its end the reader gives silence, which stays off the disc.
            block.count = static_cast<unsigned>(
                std::min<std::int64_t>(CAudioFileReader::kBlockFrames, total - done));
            block.read = reader.readBlock16(block.frames.data(), block.count);
            done += block.count;
            {
                std::lock_guard lock(m_mutex);
                ++m_filled;
            }
            m_changed.notify_all();
            if (!block.read)
                return;
        }
    }

    std::array<Block, kBlocks> m_ring;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_filled = 0; // blocks read and not yet released
    std::size_t m_taken = 0;  // blocks released
    bool m_stop = false;
    std::thread m_thread; // last: starts once the ring is there
};

bool writeAll(CAudioFileReader& reader, CFileEncoder& encoder,
              const std::function<bool()>& keepGoing,
              const std::function<void(int percent)>& percent) {
    const std::int64_t total = reader.getLength();
    CBlocksAhead blocks(reader, total);
    int lastPercent = -1;
    for (std::int64_t done = 0; done < total;) {
        if (!keepGoing())
            return false;
        const CBlocksAhead::Block& block = blocks.next();
        if (!block.read ||
            !encoder.write16(reinterpret_cast<const std::int16_t*>(block.frames.data()),
                             block.count))
            return false;
        done += block.count;
        blocks.release();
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
    if (!reader.open(source, 44100, false, false))
        return false;
    CFileEncoder encoder;
    if (!encoder.start(target, 2, kExportFormatWav, 3, 0, 44100, false, false))
        return false;
    const bool written = writeAll(reader, encoder, keepGoing, percent);
    reader.close();
    const bool completed = encoder.stop() && written;
    if (!completed)
        std::filesystem::remove(target, ignored);
    return completed;
}
