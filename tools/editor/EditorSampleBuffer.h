#pragma once

#include "tools/editor/ReservedBlock.h"

#include <cstdint>

// A fixed block of 16-bit stereo frames (EditorFrames.h) with the part in use. It never
// grows: an operation that would not fit is refused and changes nothing.
class CEditorSampleBuffer {
public:
    bool reserve(std::uint64_t bytes);
    void release();

    std::uint32_t capacityFrames() const { return capacityFrames_; }
    std::uint32_t count() const { return count_; }
    std::uint32_t* data() { return static_cast<std::uint32_t*>(block_.data()); }
    const std::uint32_t* data() const { return static_cast<const std::uint32_t*>(block_.data()); }

    bool setCount(std::uint32_t frames);
    // Moves the frames from `at` on up by n and zeroes the n frames at `at`.
    bool insertZeros(std::uint32_t at, std::uint32_t n);
    // Removes n frames from `first` on; the frames after them move down.
    void removeRange(std::uint32_t first, std::uint32_t n);
    // This buffer's content becomes n frames of source from `first` on.
    bool copyRange(const CEditorSampleBuffer& source, std::uint32_t first, std::uint32_t n);
    // Writes all frames of this buffer over destination's from `at` on (room made before).
    bool writeInto(CEditorSampleBuffer& destination, std::uint32_t at) const;

private:
    CReservedBlock block_;
    std::uint32_t capacityFrames_ = 0;
    std::uint32_t count_ = 0;
};
