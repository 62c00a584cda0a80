#include "platform/audio/WavFileWriter.h"

#include "platform/audio/AudioError.h"
#include "platform/audio/Pcm16Conversion.h"

#include <algorithm>
#include <bit>
#include <sndfile.h>

namespace platform::audio {
namespace {

// 128 KiB a write.
constexpr std::size_t kConvertedSamples = 65536;

std::size_t bytesOf(WavSampleType type) {
    static constexpr std::size_t bytes[] = {2, 3, 4, 4};
    return bytes[static_cast<int>(type)];
}

} // namespace

std::unique_ptr<WavFileWriter> WavFileWriter::create(const std::string& path, unsigned rate,
                                                     unsigned channels, WavSampleType type,
                                                     bool rf64, SampleFormat input) {
    static constexpr int subtypes[] = {SF_FORMAT_PCM_16, SF_FORMAT_PCM_24, SF_FORMAT_PCM_32,
                                       SF_FORMAT_FLOAT};
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = static_cast<int>(channels);
    info.format = (rf64 ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | subtypes[static_cast<int>(type)];
    if (rate == 0 || channels == 0 || !sf_format_check(&info)) {
        setLastError(AudioError::Format);
        return nullptr;
    }
    std::unique_ptr<WavFileWriter> writer(new WavFileWriter());
    writer->channels_ = channels;
    writer->input_ = input;
    writer->fileFrameBytes_ = channels * bytesOf(type);
    if (!writer->target_.open(path, path + ".part-")) {
        setLastError(AudioError::FileOpen);
        return nullptr;
    }
    // The descriptor stays with the target, which needs it to give the file its name.
    writer->file_ = sf_open_fd(writer->target_.fd(), SFM_WRITE, &info, SF_FALSE);
    writer->sync_.setFile(writer->target_.fd());
    if (writer->file_ == nullptr) {
        setLastError(AudioError::FileOpen);
        return nullptr;
    }
    sf_command(writer->file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The file holds little-endian samples, which raw writes take as they are.
    if (type == WavSampleType::Int16 && input == SampleFormat::Float32 &&
        std::endian::native == std::endian::little)
        writer->converted_ = std::make_unique<std::int16_t[]>(kConvertedSamples);
    setLastError(AudioError::Ok);
    return writer;
}

WavFileWriter::~WavFileWriter() {
    sync_.stop();
    if (file_ != nullptr)
        sf_close(file_);
}

bool WavFileWriter::write(const void* data, std::size_t bytes) {
    if (file_ == nullptr) {
        setLastError(AudioError::Handle);
        return false;
    }
    const std::size_t frameBytes = channels_ * bytesPerSample(input_);
    const auto frames = static_cast<sf_count_t>(bytes / frameBytes);
    if (converted_)
        return writeConverted(static_cast<const float*>(data),
                              static_cast<std::size_t>(frames) * channels_);
    sf_count_t written = input_ == SampleFormat::Float32
                             ? sf_writef_float(file_, static_cast<const float*>(data), frames)
                             : sf_writef_short(file_, static_cast<const short*>(data), frames);
    if (written != frames) {
        setLastError(AudioError::Write);
        return false;
    }
    sync_.wrote(static_cast<std::uint64_t>(frames) * fileFrameBytes_);
    return true;
}

bool WavFileWriter::writeConverted(const float* samples, std::size_t count) {
    while (count > 0) {
        const std::size_t piece = std::min(count, kConvertedSamples - convertedCount_);
        floatToPcm16(samples, converted_.get() + convertedCount_, piece);
        convertedCount_ += piece;
        samples += piece;
        count -= piece;
        if (convertedCount_ == kConvertedSamples && !flushConverted())
            return false;
    }
    return true;
}

bool WavFileWriter::flushConverted() {
    const auto bytes = static_cast<sf_count_t>(convertedCount_ * sizeof(std::int16_t));
    const bool written = bytes == 0 || sf_write_raw(file_, converted_.get(), bytes) == bytes;
    convertedCount_ = 0;
    if (!written) {
        setLastError(AudioError::Write);
        return false;
    }
    sync_.wrote(static_cast<std::uint64_t>(bytes));
    return true;
}

bool WavFileWriter::finish() {
    if (file_ == nullptr)
        return false;
    const bool flushed = flushConverted();
    // The thread ends before the descriptor may close.
    if (!sync_.stop() || !flushed) {
        sf_close(file_);
        file_ = nullptr;
        target_.discard();
        setLastError(AudioError::Write);
        return false;
    }
    sf_write_sync(file_);
    bool closed = sf_close(file_) == 0;
    file_ = nullptr;
    if (!closed || !target_.commit()) {
        target_.discard();
        setLastError(AudioError::Write);
        return false;
    }
    return true;
}

} // namespace platform::audio
