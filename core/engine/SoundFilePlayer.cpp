/*
 * Plays one sound file at a time through a chain that open builds: a decoder, a reader that
 * delivers float samples, and a playback stream that pulls from the reader through a callback. The
 * other methods act on that stream and reader, and without them report failure, zero or not
 * playing.
 */
#include "core/engine/SoundFilePlayer.h"

#include "core/base/TimeTexts.h"
#include "core/engine/EngineMessage.h"
#include "platform/audio/AudioError.h"

#include <algorithm>

namespace audio = platform::audio;

bool CSoundFilePlayer::open(const std::string& path) {
    close();
    auto fail = [] {
        showEngineMessage(
            {"Play a Sound File",
             formatStdString("Failed to create a play file stream.\n\nError code = %d",
                             audio::getLastErrorCode()),
             ""});
        return false;
    };
    auto source = audio::FileDecoder::open(path, false);
    if (!source)
        return fail();
    // Read before source is moved away; passing the file's own rate leaves the reader no rate
    // change to make.
    unsigned rate = source->info().rate;
    reader_ = audio::ResamplingReader::open(std::move(source), rate, audio::SampleFormat::Float32);
    if (!reader_)
        return fail();
    audio::ResamplingReader* reader = reader_.get();
    stream_ = audio::PlaybackStream::create(
        reader->format(), [reader](void* buffer, std::size_t bytes) -> std::size_t {
            // Caps a request at what is left: with 100 frames of 8 bytes remaining, at most 800
            // bytes are read.
            std::int64_t left = reader->length() - reader->position();
            if (left <= 0)
                return 0;
            std::size_t frameBytes = reader->format().bytesPerFrame();
            bytes = std::min<std::size_t>(bytes, static_cast<std::size_t>(left) * frameBytes);
            return reader->read(buffer, bytes);
        });
    if (!stream_) {
        reader_.reset();
        return fail();
    }
    return true;
}

bool CSoundFilePlayer::play() {
    return stream_ && stream_->play();
}

void CSoundFilePlayer::stop() {
    if (stream_)
        stream_->stop();
}

void CSoundFilePlayer::close() {
    // The stream goes first because its callback holds a bare pointer to the reader.
    stream_.reset();
    reader_.reset();
}

double CSoundFilePlayer::getLength() const {
    if (!reader_)
        return 0.0;
    return static_cast<double>(reader_->length()) / reader_->format().rate;
}

double CSoundFilePlayer::getPosition() const {
    return stream_ ? stream_->format().bytesToSeconds(stream_->position()) : 0.0;
}

bool CSoundFilePlayer::isPlaying() const {
    return stream_ && stream_->state() == audio::PlaybackStream::State::Playing;
}
