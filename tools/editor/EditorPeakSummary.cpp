/*
 * Condenses frames into a minimum and maximum per bucket and answers range queries from these.
 * update rebuilds the buckets from the frames; range reads the whole buckets inside a query and
 * scans the loose frames at its two ends. The buckets are not compared with the frames, so an
 * answer is exact only when update has covered each change made since.
 */
#include "tools/editor/EditorPeakSummary.h"

#include "tools/editor/EditorFrames.h"

#include <algorithm>

namespace {

// Only widens min and max, so several scans can share one pair; an empty stretch leaves them as
// they are.
void scanFrames(const std::uint32_t* frames, std::uint32_t first, std::uint32_t end, int channel,
                int& min, int& max) {
    for (std::uint32_t i = first; i < end; ++i) {
        int sample = editorSample(frames[i], channel);
        min = std::min(min, sample);
        max = std::max(max, sample);
    }
}

} // namespace

bool CEditorPeakSummary::reserve(std::uint32_t capacityFrames) {
    // Rounds up to give a partly filled last bucket its place: 257 frames need 2 buckets.
    std::size_t count = (std::size_t{capacityFrames} + kBucketFrames - 1) / kBucketFrames;
    // At least one bucket, because the block refuses zero bytes.
    return block_.reserve(std::max<std::size_t>(count, 1) * sizeof(Bucket));
}

void CEditorPeakSummary::update(const std::uint32_t* frames, std::uint32_t count,
                                std::uint32_t from, std::uint32_t to) {
    to = std::min(to, count);
    if (from >= to)
        return;
    Bucket* all = buckets();
    // Frames 300 to 599 touch buckets 1 and 2. Both are rescanned whole, since an overwritten
    // extreme cannot be found from the changed frames alone.
    for (std::uint32_t bucket = from / kBucketFrames; bucket <= (to - 1) / kBucketFrames;
         ++bucket) {
        const std::uint32_t first = bucket * kBucketFrames;
        const std::uint32_t end = std::min(count, first + kBucketFrames);
        std::int16_t minL = 32767, maxL = -32768, minR = 32767, maxR = -32768;
        for (std::uint32_t i = first; i < end; ++i) {
            std::int16_t left = editorSample(frames[i], 0), right = editorSample(frames[i], 1);
            minL = std::min(minL, left);
            maxL = std::max(maxL, left);
            minR = std::min(minR, right);
            maxR = std::max(maxR, right);
        }
        all[bucket] = Bucket{{minL, minR}, {maxL, maxR}};
    }
}

void CEditorPeakSummary::range(const std::uint32_t* frames, std::uint32_t first, std::uint32_t last,
                               int channel, int& min, int& max) const {
    // Starts inverted, so the first sample read replaces both.
    min = 32767;
    max = -32768;
    const std::uint32_t end = last + 1;
    // For frames 100 to 1000 these are 1 and 3: buckets 1 and 2 are read, frames 100 to 255 and
    // 768 to 1000 scanned.
    const std::uint32_t firstWhole = (first + kBucketFrames - 1) / kBucketFrames;
    const std::uint32_t endWhole = end / kBucketFrames;
    if (firstWhole >= endWhole) {
        scanFrames(frames, first, end, channel, min, max);
        return;
    }
    scanFrames(frames, first, firstWhole * kBucketFrames, channel, min, max);
    const Bucket* all = buckets();
    for (std::uint32_t bucket = firstWhole; bucket < endWhole; ++bucket) {
        min = std::min<int>(min, all[bucket].min[channel]);
        max = std::max<int>(max, all[bucket].max[channel]);
    }
    scanFrames(frames, endWhole * kBucketFrames, end, channel, min, max);
}
