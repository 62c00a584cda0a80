#include "platform/audio/WavFileWriter.h"

#include "platform/audio/AudioError.h"

#include <sndfile.h>

namespace platform::audio {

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
    if (!writer->target_.open(path, path + ".part-")) {
        setLastError(AudioError::FileOpen);
        return nullptr;
    }
    // The descriptor stays with the target, which needs it to give the file its name.
    writer->file_ = sf_open_fd(writer->target_.fd(), SFM_WRITE, &info, SF_FALSE);
    if (writer->file_ == nullptr) {
        setLastError(AudioError::FileOpen);
        return nullptr;
    }
    sf_command(writer->file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    setLastError(AudioError::Ok);
    return writer;
}

WavFileWriter::~WavFileWriter() {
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
    sf_count_t written = input_ == SampleFormat::Float32
                             ? sf_writef_float(file_, static_cast<const float*>(data), frames)
                             : sf_writef_short(file_, static_cast<const short*>(data), frames);
    if (written != frames) {
        setLastError(AudioError::Write);
        return false;
    }
    return true;
}

bool WavFileWriter::finish() {
    if (file_ == nullptr)
        return false;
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
