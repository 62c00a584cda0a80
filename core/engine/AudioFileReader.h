#pragma once

#include "platform/audio/ResamplingReader.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// Reads any sound file as stereo frames at the engine's rate, whatever the file's own rate
// and channel count: frame by frame (from a 40000-byte buffer, so the decoder is called once
// per 5000 float frames) or block by block, as float or 16-bit samples. After the end of a
// file opened without loop it reads silence until the next rewind or seek.
//
// Used by one thread at a time. Generators read their clips through it on the mixer thread.
class CAudioFileReader {
public:
    static constexpr std::size_t kReadBufferBytes = 40000;
    static constexpr unsigned kBlockFrames = kReadBufferBytes / 8;

    CAudioFileReader() = default;
    ~CAudioFileReader() = default;
    CAudioFileReader(const CAudioFileReader&) = delete;
    CAudioFileReader& operator=(const CAudioFileReader&) = delete;

    // Opens path for reading at engineRate (0: the file's own rate, no resampling); isFloat
    // chooses float frames (readFrame, readBlock) over 16-bit frames (readFrame16,
    // readBlock16). Releases a file already open first.
    // With lengthLater the length is found by finishLength, after the first reads.
    bool open(const std::string& path, unsigned engineRate, bool loop, bool isFloat,
              bool lengthLater = false);
    bool finishLength();
    void close();
    bool isOpen() const { return mixer_ != nullptr; }

    // Frames at the engine rate: floor(source frames x engine rate / source rate).
    std::int64_t getLength() const;
    unsigned getChannels() const { return channels_; }
    std::int64_t getSourceFrames() const { return sourceFrames_; }
    unsigned getSourceRate() const { return sourceRate_; }
    unsigned getBytesPerSample() const { return bytesPerSample_; }

    // One frame; false (and 0, 0) only when the decoder failed, until the next rewind/seek.
    bool readFrame(float frame[2]);
    // One 16-bit frame: left in the low word, right in the high word.
    bool readFrame16(std::uint32_t& frame);
    // Up to kBlockFrames float frames straight into buffer (room for kBlockFrames).
    bool readBlock(float* buffer, unsigned& frames);
    // Exactly `frames` 16-bit frames (as readFrame16 gives them) straight into buffer, past
    // the end silence; false only when the decoder failed.
    bool readBlock16(std::uint32_t* buffer, unsigned frames);

    void rewind();
    // To a frame at the engine rate, exactly (64-bit frames, no rounding through seconds).
    void seek(std::int64_t frame);

    // Seconds of a file (source frames / source rate); 0 for an empty path or a file that
    // cannot be opened.
    static double probeDuration(const std::string& path);
    // The probed duration as "hh:mm:ss.mmm"; empty for an empty path.
    static std::string formatDuration(const std::string& path);

private:
    bool fillBuffer();

    std::unique_ptr<platform::audio::ResamplingReader> mixer_;
    std::array<unsigned char, kReadBufferBytes> buffer_{};
    std::size_t bytesInBuffer_ = 0;
    std::ptrdiff_t readOffset_ = -1;
    unsigned channels_ = 0;
    unsigned bytesPerSample_ = 0;
    std::int64_t sourceFrames_ = 0;
    unsigned sourceRate_ = 0;
};
