#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/MeasuredFiles.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;

namespace platform::audio {

struct DecoderInfo {
    unsigned rate = 0;
    unsigned channels = 0;
    // Bytes of one sample as the file stores it: 1 for 8-bit, 4 for float, else 2.
    unsigned bytesPerSample = 2;
    // Exact number of frames the file decodes to (found by a scan when it is opened, or
    // remembered from an earlier scan of the unchanged file).
    std::int64_t frames = 0;
};

// Decodes the audio of any file FFmpeg reads into interleaved float frames of the file's own
// rate and channels, with exact frame positions.
class FileDecoder {
public:
    // When open finds the exact length: at once, or in finishLength, so that the first
    // frames of a long file come before its scan. Until then reads end where the data does.
    enum class LengthScan { Now, Later };

    // Null with the error code set when the file cannot be opened or decoded. With loop the
    // data starts again at frame 0 after the last frame, without a gap.
    static std::unique_ptr<FileDecoder> open(const std::string& path, bool loop,
                                             LengthScan scan = LengthScan::Now);
    ~FileDecoder();
    FileDecoder(const FileDecoder&) = delete;
    FileDecoder& operator=(const FileDecoder&) = delete;

    const DecoderInfo& info() const { return info_; }
    bool loops() const { return loop_; }

    // Up to `frames` frames into `out` (frames x channels floats); fewer only at the end of a
    // file opened without loop.
    std::size_t read(float* out, std::size_t frames);

    // Moves to exactly `frame` (clamped to the length): the file is positioned somewhat
    // earlier and decoded forward, so reading on gives what reading from the start would.
    // Once the file was scanned, a compressed file is positioned from the nearest seek point
    // of the scan; before, by reading its packets from the start.
    bool seek(std::int64_t frame);
    std::int64_t position() const { return position_; }
    bool lastSeekUsedAPoint() const { return lastSeekUsedAPoint_; }

    // After an open with LengthScan::Later: the exact length, scanned on a second decoder of
    // the file, so that this one reads on where it is.
    bool finishLength();
    bool lengthKnown() const { return lengthKnown_; }

private:
    FileDecoder() = default;
    bool openContext();
    void closeContext();
    bool scanLength();
    bool seekToPoint(const SeekPoint& point);
    const SeekPoint* pointBefore(std::int64_t frame) const;
    std::int64_t frameOfStamp(std::int64_t pts) const;
    void sendFrom(std::int64_t start, bool inHand, bool discontinuous);
    bool decodeNext();
    bool readAudioPacket();
    bool restart();
    void appendFrame(std::int64_t index);
    std::int64_t packetIndex() const;

    std::string path_;
    bool loop_ = false;
    bool lengthKnown_ = true;
    DecoderInfo info_;
    std::shared_ptr<const MeasuredFile> measured_; // null until the file was scanned
    bool lastSeekUsedAPoint_ = false;

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    bool pcm_ = false;

    // Index of the file's first decoded frame in the decoder's time line.
    std::int64_t origin_ = 0;
    bool originKnown_ = false;

    std::vector<float> pending_;    // decoded frames not yet read
    std::size_t pendingOffset_ = 0; // frames of pending_ already read
    std::int64_t position_ = 0;     // index of the next frame read() gives
    std::int64_t nextIndex_ = 0;    // index of the next decoded frame without a time stamp
    std::int64_t discardUntil_ = 0; // decoded frames before this index are dropped
    bool flushSent_ = false;
    bool ended_ = false;
};

} // namespace platform::audio
