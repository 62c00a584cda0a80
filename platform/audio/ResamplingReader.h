#pragma once

#include "platform/audio/FileDecoder.h"
#include "platform/audio/SampleFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SwrContext;

namespace platform::audio {

// One decoded source brought to an output rate and to stereo: mono is duplicated to both
// sides, more channels are folded down. Delivers float or 16-bit frames, and silence after
// the source's end (a looping source never ends).
class ResamplingReader {
public:
    // Null with the error code set when the converter cannot be made.
    static std::unique_ptr<ResamplingReader> open(std::unique_ptr<FileDecoder> source,
                                                  unsigned rate, SampleFormat sample);
    ~ResamplingReader();
    ResamplingReader(const ResamplingReader&) = delete;
    ResamplingReader& operator=(const ResamplingReader&) = delete;

    const StreamFormat& format() const { return format_; }
    const DecoderInfo& sourceInfo() const { return source_->info(); }
    // Frames of the source at the output rate: floor(source frames x rate / source rate).
    std::int64_t length() const { return length_; }
    // The source's finishLength, and the length from it.
    bool finishLength();

    // Fills `bytes` (whole frames) and returns it; 0 only for a failed read.
    std::size_t read(void* out, std::size_t bytes);

    // Moves to output frame `frame`, exactly as if that many frames had been read from the
    // start; the converter's history is rebuilt from a little earlier.
    bool seek(std::int64_t frame);
    std::int64_t position() const { return position_; }

private:
    ResamplingReader() = default;
    bool resetConverter();
    bool refill();
    std::size_t refillPassThrough(std::size_t base);
    void keepAfterDiscard(std::size_t base, std::size_t made);

    std::unique_ptr<FileDecoder> source_;
    StreamFormat format_;
    SwrContext* swr_ = nullptr;
    // Same rate, one or two channels: frames are copied as they come, without the converter.
    bool passThrough_ = false;
    std::int64_t length_ = 0;
    std::int64_t position_ = 0;  // output frame of the next frame read() gives
    std::int64_t converted_ = 0; // output frames the converter has given since its reset
    std::int64_t discard_ = 0;   // converter frames still to drop after a seek
    bool sourceEnded_ = false;
    bool flushed_ = false;
    std::vector<float> input_;
    std::vector<float> output_;    // converted stereo frames not yet read
    std::size_t outputOffset_ = 0; // frames of output_ already read
};

} // namespace platform::audio
