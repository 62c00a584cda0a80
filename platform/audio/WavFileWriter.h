#pragma once

#include "platform/audio/SampleFormat.h"
#include "platform/system/BackgroundSync.h"
#include "platform/system/ReplacingFile.h"

#include <cstdint>
#include <memory>
#include <string>

typedef struct sf_private_tag SNDFILE;

namespace platform::audio {

// Sample types of a written WAV file.
enum class WavSampleType { Int16, Int24, Int32, Float32 };

// Writes interleaved frames into a WAV or RF64 file. Float input beyond full scale is
// clipped, never wrapped around. Float input to 16 bits is converted here and gathered into
// large writes (a write per call cost more than the conversion); a failure of such a write
// shows at the write or finish() that makes it.
class WavFileWriter {
public:
    // Null with the error code set when the file cannot be created.
    static std::unique_ptr<WavFileWriter> create(const std::string& path, unsigned rate,
                                                 unsigned channels, WavSampleType type, bool rf64,
                                                 SampleFormat input);
    // Without finish() the partial file is removed.
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    bool write(const void* data, std::size_t bytes);
    // Completes the header and puts the file under its final name.
    bool finish();

private:
    WavFileWriter() = default;
    bool writeConverted(const float* samples, std::size_t count);
    bool flushConverted();

    SNDFILE* file_ = nullptr;
    system::ReplacingFile target_;
    unsigned channels_ = 2;
    SampleFormat input_ = SampleFormat::Float32;
    // Converted 16-bit samples not yet written; null when libsndfile converts.
    std::unique_ptr<std::int16_t[]> converted_;
    std::size_t convertedCount_ = 0;
    std::size_t fileFrameBytes_ = 4;
    // Ends before the descriptor closes: declared after target_.
    system::BackgroundSync sync_;
};

} // namespace platform::audio
