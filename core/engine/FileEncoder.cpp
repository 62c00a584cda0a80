#include "core/engine/FileEncoder.h"

#include "core/base/TimeTexts.h"
#include "core/engine/EngineMessage.h"
#include "core/engine/SpanKernels.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/EncoderCommands.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace audio = platform::audio;

namespace {

const char* const kCaption = "File Encoder";
// About 1.5 s of 44.1 kHz stereo 16-bit samples ahead of the encoder: many pulls of the
// mixer, and a dead encoder is still noticed within a few seconds of samples.
constexpr std::size_t kFeederBytes = 256 * 1024;

} // namespace

CFileEncoder::~CFileEncoder() {
    // An encoder left running loses its partial file.
    wav_.reset();
    feeder_.reset();
    pipe_.reset();
}

int CFileEncoder::getBitrate(int bitrateIndex) {
    if (bitrateIndex < 0 || bitrateIndex >= static_cast<int>(std::size(kBitrates)))
        return 192;
    return kBitrates[bitrateIndex];
}

std::vector<std::string> CFileEncoder::getCommandLine(int formatType, unsigned sampleRate,
                                                      unsigned channels, int bitrateIndex,
                                                      const std::string& path) {
    int kbps = getBitrate(bitrateIndex);
    return formatType == kExportFormatMp3
               ? audio::mp3EncoderArguments(sampleRate, channels, kbps, path)
               : audio::oggEncoderArguments(sampleRate, channels, kbps, path);
}

void CFileEncoder::reportError(const std::string& text, const std::string& details) {
    lastError_ = text;
    failed_ = true;
    showEngineMessage({kCaption, text, details});
}

void CFileEncoder::reportError(const std::string& text) {
    int code = audio::getLastErrorCode();
    reportError(text, code == 0 ? std::string() : formatStdString("Code = %d", code));
}

bool CFileEncoder::start(const std::string& path, unsigned channels, int formatType,
                         int bitrateIndex, int sampleType, unsigned sampleRate, bool rf64,
                         bool isFloat) {
    wav_.reset();
    feeder_.reset();
    pipe_.reset();
    encoded_.discard();
    lastError_.clear();
    failed_ = false;
    channels_ = channels;
    isFloat_ = isFloat;
    const bool compressed = formatType == kExportFormatMp3 || formatType == kExportFormatOgg;
    if (compressed && sampleRate > 48000) {
        lastError_ =
            "Cannot use sample rates higher than 48000 in compressed formats (MP3 and OGG).";
        showEngineMessage({kCaption, lastError_,
                           "Please select Options from the top toolbar and set the sample rate "
                           "(quality) or export format"});
        return false;
    }
    if (channels == 0 || channels > 2 || sampleRate == 0) {
        audio::setLastError(audio::AudioError::Format);
        reportError("Failed to create the encoder stream.\n\nPlease make sure that the folder:\n"
                    "Documents\\ORVEN\\My Recordings\nwas not removed or renamed by mistake.");
        return false;
    }
    if (compressed) {
        int kbps = getBitrate(bitrateIndex);
        if (formatType == kExportFormatOgg &&
            !audio::vorbisAcceptsBitrate(sampleRate, channels, kbps)) {
            audio::setLastError(audio::AudioError::Encoder);
            reportError(formatStdString("The OGG encoder cannot use %d kbps at a sample rate of "
                                        "%u Hz.",
                                        kbps, sampleRate),
                        "Please select Options from the top toolbar and set a lower export "
                        "compression or a higher sample rate (quality)");
            return false;
        }
        std::string why;
        if (encoded_.open(path, path + ".part-", true))
            pipe_ = audio::PipeEncoder::start(
                getCommandLine(formatType, sampleRate, channels, bitrateIndex, encoded_.tempPath()),
                encoded_.tempPath(), why);
        else
            audio::setLastError(audio::AudioError::FileOpen);
        if (pipe_) {
            try {
                feeder_ = std::make_unique<CEncoderFeeder>(*pipe_, kFeederBytes);
            } catch (const std::system_error&) {
                audio::setLastError(audio::AudioError::Memory);
                pipe_.reset();
            }
        }
        if (!pipe_) {
            encoded_.discard();
            int code = audio::getLastErrorCode();
            std::string details = why;
            if (code != 0)
                details += (details.empty() ? "" : "\n\n") + formatStdString("Code = %d", code);
            reportError("Failed to start the encoder stream - compression.", details);
            return false;
        }
        converted_ = std::make_unique<std::int16_t[]>(convertedSamples_ = 20000 * channels);
        return true;
    }
    static constexpr audio::WavSampleType types[] = {
        audio::WavSampleType::Int16, audio::WavSampleType::Int24, audio::WavSampleType::Int32,
        audio::WavSampleType::Float32};
    audio::WavSampleType type = isFloat && sampleType >= 0 && sampleType <= 3
                                    ? types[sampleType]
                                    : audio::WavSampleType::Int16;
    wav_ = audio::WavFileWriter::create(path, sampleRate, channels, type, rf64,
                                        isFloat ? audio::SampleFormat::Float32
                                                : audio::SampleFormat::Int16);
    if (!wav_) {
        reportError("Failed to start the encoder stream - uncomressed.");
        return false;
    }
    return true;
}

bool CFileEncoder::writeBytes(const void* data, std::size_t bytes) {
    bool written = wav_ ? wav_->write(data, bytes) : feeder_ && feeder_->write(data, bytes);
    if (!written) {
        if (!wav_ && !feeder_)
            audio::setLastError(audio::AudioError::Handle);
        reportPipeError("Failed to write to the encoder.");
    }
    return written;
}

void CFileEncoder::reportPipeError(const std::string& text) {
    int code = audio::getLastErrorCode();
    std::string details = pipe_ ? pipe_->error() : std::string();
    if (code != 0)
        details += (details.empty() ? "" : "\n\n") + formatStdString("Code = %d", code);
    reportError(text, details);
}

bool CFileEncoder::writeFloat(const float* frames, unsigned count) {
    if (count == 0)
        return true;
    if (pipe_) {
        // The command-line encoders read 16-bit samples; full scale is clipped, not wrapped.
        std::size_t samples = std::size_t{count} * channels_;
        for (std::size_t done = 0; done < samples;) {
            std::size_t piece = std::min(samples - done, convertedSamples_);
            spans::toInt16(frames + done, converted_.get(), piece);
            if (!writeBytes(converted_.get(), piece * 2))
                return false;
            done += piece;
        }
        return true;
    }
    return writeBytes(frames, std::size_t{count} * channels_ * (isFloat_ ? 4 : 2));
}

bool CFileEncoder::write16(const std::int16_t* frames, unsigned count) {
    if (count == 0)
        return true;
    return writeBytes(frames, std::size_t{count} * channels_ * 2);
}

bool CFileEncoder::stop() {
    bool ok = !failed_;
    if (failed_) {
        wav_.reset();
        feeder_.reset();
        pipe_.reset();
    } else if (wav_) {
        ok = wav_->finish();
        wav_.reset();
        if (!ok)
            reportError("Failed to complete the sound file.");
    } else if (pipe_) {
        // The samples still queued may meet the write failure only now.
        if (!feeder_->finish()) {
            ok = false;
            reportPipeError("Failed to write to the encoder.");
        } else if (!(ok = pipe_->finish() && encoded_.commit())) {
            reportPipeError("The encoder failed to complete the sound file.");
        }
        feeder_.reset();
        pipe_.reset();
    }
    encoded_.discard();
    return ok;
}

bool CFileEncoder::stopKeepingWritten() {
    if (!wav_)
        return stop();
    bool ok = wav_->finish();
    wav_.reset();
    encoded_.discard();
    return ok;
}
