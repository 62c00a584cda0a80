#pragma once

#include "core/engine/EncoderFeeder.h"
#include "platform/audio/PipeEncoder.h"
#include "platform/audio/WavFileWriter.h"
#include "platform/system/ReplacingFile.h"

#include <cstdint>
#include <memory>
#include <string>

// Export format types, as the audio options store them.
enum TypeExportFormat { kExportFormatWav = 0, kExportFormatMp3 = 1, kExportFormatOgg = 2 };

// Writes frames handed to it block by block into a sound file: WAV (RF64 on request) through
// the audio layer, or MP3/OGG by piping 16-bit samples into "lame" or the Ogg Vorbis encoder
// from a feeding thread, so that the caller goes on while the encoder works.
// Every failure is shown by the encoder itself under "File Encoder" and reported by false.
// The file appears under its name only once stop() has completed it.
class CFileEncoder {
public:
    static constexpr int kBitrates[] = {112, 128, 160, 192, 224, 256, 320};

    CFileEncoder() = default;
    ~CFileEncoder();
    CFileEncoder(const CFileEncoder&) = delete;
    CFileEncoder& operator=(const CFileEncoder&) = delete;

    // Frames carry `channels` samples each, float when isFloat, else 16-bit. sampleType
    // (0..3: 16, 24, 32-bit integer, float) applies to WAV from float frames.
    bool start(const std::string& path, unsigned channels, int formatType, int bitrateIndex,
               int sampleType, unsigned sampleRate, bool rf64, bool isFloat);
    bool writeFloat(const float* frames, unsigned count);
    bool write16(const std::int16_t* frames, unsigned count);
    // Completes the file; false (after showing why) when the encoder failed.
    bool stop();
    // After a failed write: completes a WAV file with the frames that reached it; a compressed
    // file is discarded (false), as its encoder's output cannot be trusted.
    bool stopKeepingWritten();

    // The bitrate of an index; 192 kbps for an index the options never produce.
    static int getBitrate(int bitrateIndex);
    // The encoder's argument vector for the format (MP3 or OGG).
    static std::vector<std::string> getCommandLine(int formatType, unsigned sampleRate,
                                                   unsigned channels, int bitrateIndex,
                                                   const std::string& path);
    const std::string& getLastError() const { return lastError_; }

private:
    void reportError(const std::string& text, const std::string& details);
    void reportError(const std::string& text);
    // With the pipe's own words and the error code.
    void reportPipeError(const std::string& text);
    bool writeBytes(const void* data, std::size_t bytes);

    std::unique_ptr<platform::audio::WavFileWriter> wav_;
    std::unique_ptr<platform::audio::PipeEncoder> pipe_;
    // Declared after the pipe, which it writes to until destroyed.
    std::unique_ptr<CEncoderFeeder> feeder_;
    // The file a command-line encoder writes by name.
    platform::system::ReplacingFile encoded_;
    unsigned channels_ = 2;
    bool isFloat_ = true;
    std::unique_ptr<std::int16_t[]> converted_;
    std::size_t convertedSamples_ = 0;
    std::string lastError_;
    bool failed_ = false; // a failure was shown; stop() only cleans up
};
