/*
 * Edits frames in place inside one reserved block: insertZeros opens a gap that writeInto can then
 * fill, and removeRange closes one. Sizes are checked before a frame moves. reserve is different:
 * it gives up the old block first, so a failure leaves the buffer empty.
 */
#include "tools/editor/EditorSampleBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

bool CEditorSampleBuffer::reserve(std::uint64_t bytes) {
    release();
    const std::uint64_t frames =
        std::min<std::uint64_t>(bytes / 4, std::numeric_limits<std::uint32_t>::max());
    if (frames == 0 || !block_.reserve(frames * 4))
        return false;
    capacityFrames_ = static_cast<std::uint32_t>(frames);
    return true;
}

void CEditorSampleBuffer::release() {
    block_.release();
    capacityFrames_ = 0;
    count_ = 0;
}

bool CEditorSampleBuffer::setCount(std::uint32_t frames) {
    if (frames > capacityFrames_)
        return false;
    // Frames newly counted in keep whatever the block held there.
    count_ = frames;
    return true;
}

bool CEditorSampleBuffer::insertZeros(std::uint32_t at, std::uint32_t n) {
    // Compares with the room left instead of adding, as count_ + n could wrap around 32 bits.
    if (at > count_ || n > capacityFrames_ - count_)
        return false;
    std::uint32_t* frames = data();
    if (n > 0) {
        // With 10 frames, at 4 and n 3, frames 4 to 9 move to 7 to 12; the ranges overlap, hence
        // memmove.
        std::memmove(frames + at + n, frames + at, std::size_t{count_ - at} * 4);
        std::memset(frames + at, 0, std::size_t{n} * 4);
    }
    count_ += n;
    return true;
}

void CEditorSampleBuffer::removeRange(std::uint32_t first, std::uint32_t n) {
    if (first >= count_)
        return;
    n = std::min(n, count_ - first);
    std::uint32_t* frames = data();
    std::memmove(frames + first, frames + first + n, std::size_t{count_ - first - n} * 4);
    count_ -= n;
}

bool CEditorSampleBuffer::copyRange(const CEditorSampleBuffer& source, std::uint32_t first,
                                    std::uint32_t n) {
    // An empty copy is refused too, so the old content survives it.
    if (n == 0 || n > capacityFrames_ || first > source.count_ || n > source.count_ - first)
        return false;
    std::memcpy(data(), source.data() + first, std::size_t{n} * 4);
    count_ = n;
    return true;
}

bool CEditorSampleBuffer::writeInto(CEditorSampleBuffer& destination, std::uint32_t at) const {
    // Overwrites counted frames only and never extends the destination.
    if (at > destination.count_ || count_ > destination.count_ - at)
        return false;
    if (count_ > 0)
        std::memcpy(destination.data() + at, data(), std::size_t{count_} * 4);
    return true;
}
