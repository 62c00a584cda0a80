#include "core/engine/AudioFileReader.h"

#include "core/base/TimeTexts.h"
#include "platform/audio/AudioError.h"

#include <cstring>

namespace audio = platform::audio;

bool CAudioFileReader::open(const std::string& path, unsigned engineRate, bool loop, bool isFloat,
                            bool lengthLater) {
    close();
    auto source = audio::FileDecoder::open(path, loop,
                                           lengthLater ? audio::FileDecoder::LengthScan::Later
                                                       : audio::FileDecoder::LengthScan::Now);
    if (!source)
        return false;
    const audio::DecoderInfo info = source->info();
    mixer_ = audio::ResamplingReader::open(std::move(source), engineRate ? engineRate : info.rate,
                                           isFloat ? audio::SampleFormat::Float32
                                                   : audio::SampleFormat::Int16);
    if (!mixer_)
        return false;
    channels_ = info.channels;
    bytesPerSample_ = isFloat ? 4 : (info.bytesPerSample == 1 ? 1 : 2);
    sourceFrames_ = info.frames;
    sourceRate_ = info.rate;
    rewind();
    return true;
}

bool CAudioFileReader::finishLength() {
    if (!mixer_ || !mixer_->finishLength())
        return false;
    sourceFrames_ = mixer_->sourceInfo().frames;
    return true;
}

void CAudioFileReader::close() {
    mixer_.reset();
    bytesInBuffer_ = 0;
    readOffset_ = -1;
}

std::int64_t CAudioFileReader::getLength() const {
    return mixer_ ? mixer_->length() : 0;
}

bool CAudioFileReader::fillBuffer() {
    bytesInBuffer_ = mixer_ ? mixer_->read(buffer_.data(), buffer_.size()) : 0;
    readOffset_ = 0;
    return bytesInBuffer_ > 0;
}

bool CAudioFileReader::readFrame(float frame[2]) {
    if (readOffset_ < 0 || static_cast<std::size_t>(readOffset_) >= kReadBufferBytes)
        fillBuffer();
    if (readOffset_ >= 0 && static_cast<std::size_t>(readOffset_) + 8 <= bytesInBuffer_) {
        std::memcpy(frame, buffer_.data() + readOffset_, 8);
        readOffset_ += 8;
        return true;
    }
    frame[0] = frame[1] = 0.0f;
    return false;
}

bool CAudioFileReader::readFrame16(std::uint32_t& frame) {
    if (readOffset_ < 0 || static_cast<std::size_t>(readOffset_) >= kReadBufferBytes)
        fillBuffer();
    if (readOffset_ >= 0 && static_cast<std::size_t>(readOffset_) + 4 <= bytesInBuffer_) {
        std::memcpy(&frame, buffer_.data() + readOffset_, 4);
        readOffset_ += 4;
        return true;
    }
    frame = 0;
    return false;
}

bool CAudioFileReader::readBlock(float* buffer, unsigned& frames) {
    std::size_t bytes = mixer_ ? mixer_->read(buffer, kReadBufferBytes) : 0;
    frames = static_cast<unsigned>(bytes / 8);
    return bytes > 0;
}

bool CAudioFileReader::readBlock16(std::uint32_t* buffer, unsigned frames) {
    const std::size_t bytes = std::size_t{frames} * 4;
    return frames == 0 || (mixer_ && mixer_->read(buffer, bytes) == bytes);
}

void CAudioFileReader::rewind() {
    seek(0);
}

void CAudioFileReader::seek(std::int64_t frame) {
    if (mixer_)
        mixer_->seek(frame);
    bytesInBuffer_ = 0;
    readOffset_ = -1;
}

double CAudioFileReader::probeDuration(const std::string& path) {
    if (path.empty())
        return 0.0;
    CAudioFileReader reader;
    if (!reader.open(path, 44100, false, true) || reader.getSourceRate() == 0)
        return 0.0;
    return static_cast<double>(reader.getSourceFrames()) / reader.getSourceRate();
}

std::string CAudioFileReader::formatDuration(const std::string& path) {
    if (path.empty())
        return {};
    return formatClockTime(probeDuration(path));
}
