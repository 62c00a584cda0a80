#include "core/engine/BufferPlayer.h"

#include "core/base/TimeTexts.h"
#include "core/engine/EngineMessage.h"
#include "platform/audio/AudioError.h"

#include <algorithm>
#include <cstring>

namespace audio = platform::audio;

bool CBufferPlayer::open(unsigned sampleRate, const std::uint32_t* frames, std::uint32_t frameCount,
                         bool loop) {
    close();
    loop_ = loop;
    frames_ = frames;
    frameCount_ = frameCount;
    lengthBytes_ = std::uint64_t{frameCount} * 4;
    readOffset_.store(0);
    baseFrame_ = 0;
    playedAtSeek_ = 0;
    stream_ = audio::PlaybackStream::create({sampleRate, 2, audio::SampleFormat::Int16},
                                            [this](void* destination, std::size_t bytes) {
                                                return bufferStreamProc(destination, bytes, this);
                                            });
    if (!stream_) {
        frames_ = nullptr;
        frameCount_ = 0;
        lengthBytes_ = 0;
        showEngineMessage({"Playback",
                           formatStdString("Failed to create a playback stream.\n\nError code = %d",
                                           audio::getLastErrorCode()),
                           ""});
        return false;
    }
    return true;
}

std::size_t CBufferPlayer::bufferStreamProc(void* destination, std::size_t bytes,
                                            CBufferPlayer* player) {
    std::uint64_t offset = player->readOffset_.load();
    if (offset >= player->lengthBytes_) {
        if (!player->loop_ || player->lengthBytes_ == 0) {
            player->playing_.store(false);
            return 0;
        }
        offset = 0;
    }
    std::size_t n = static_cast<std::size_t>(
        std::min<std::uint64_t>(bytes - bytes % 4, player->lengthBytes_ - offset));
    std::memcpy(destination, reinterpret_cast<const unsigned char*>(player->frames_) + offset, n);
    offset += n;
    if (offset >= player->lengthBytes_ && player->loop_)
        offset = 0;
    player->readOffset_.store(offset);
    return n;
}

void CBufferPlayer::play() {
    playing_.store(true);
    if (stream_)
        stream_->play();
}

void CBufferPlayer::stop() {
    playing_.store(false);
    if (stream_)
        stream_->stop();
}

void CBufferPlayer::close() {
    playing_.store(false);
    if (stream_)
        stream_->stop();
    stream_.reset();
}

void CBufferPlayer::seek(std::uint32_t frame) {
    frame = std::min(frame, frameCount_);
    baseFrame_ = frame;
    readOffset_.store(std::uint64_t{frame} * 4);
    playedAtSeek_ = stream_ ? stream_->position() : 0;
}

std::uint32_t CBufferPlayer::getPosition() const {
    if (!stream_)
        return baseFrame_;
    std::uint64_t frame = baseFrame_ + (stream_->position() - playedAtSeek_) / 4;
    if (loop_ && frameCount_ > 0)
        return static_cast<std::uint32_t>(frame % frameCount_);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(frame, frameCount_));
}

bool CBufferPlayer::isPlaying() const {
    return stream_ && stream_->state() == audio::PlaybackStream::State::Playing;
}
