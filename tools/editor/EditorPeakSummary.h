#pragma once

#include "tools/editor/ReservedBlock.h"

#include <cstdint>

// The smallest and largest sample of each channel per bucket of 256 frames, so that a pixel
// column of a zoomed-out waveform reads its exact extremes from a few buckets instead of
// every frame. Reserved once for the main block's capacity, like the block itself.
class CEditorPeakSummary {
public:
    static constexpr std::uint32_t kBucketFrames = 256;

    bool reserve(std::uint32_t capacityFrames);
    void release() { block_.release(); }

    // Recomputes every bucket that holds a frame in [from, to) of frames[0, count).
    void update(const std::uint32_t* frames, std::uint32_t count, std::uint32_t from,
                std::uint32_t to);
    // Exact extremes of one channel over frames first..last (inclusive, inside count).
    void range(const std::uint32_t* frames, std::uint32_t first, std::uint32_t last, int channel,
               int& min, int& max) const;

private:
    struct Bucket {
        std::int16_t min[2];
        std::int16_t max[2];
    };
    Bucket* buckets() const { return static_cast<Bucket*>(block_.data()); }

    CReservedBlock block_;
};
