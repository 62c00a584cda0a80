#include "core/engine/MonitorPlayer.h"

#include "core/base/TimeTexts.h"
#include "core/engine/EngineMessage.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/AudioError.h"

#include <chrono>
#include <thread>

namespace audio = platform::audio;

bool CMonitorPlayer::open(unsigned sampleRate) {
    close();
    audio::StreamFormat format{sampleRate, 2, audio::SampleFormat::Float32};
    stream_ = audio::PlaybackStream::createPush(format);
    if (!stream_) {
        showEngineMessage({"Playback", "Failed to create playback stream.",
                           formatStdString(" (code=%d).", audio::getLastErrorCode())});
        return false;
    }
    audio::OutputInfo output;
    audio::getOutputInfo(output);
    const std::size_t reserve = format.secondsToBytes((output.latencyMs + 10) / 1000.0);
    int emptyPolls = 0;
    while (stream_->queuedBytes() < reserve && emptyPolls < 100) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (stream_->queuedBytes() == 0)
            ++emptyPolls;
    }
    return true;
}

bool CMonitorPlayer::pushData(const float* data, std::uint32_t bytes) {
    return stream_ && stream_->pushData(data, bytes);
}

void CMonitorPlayer::play() {
    if (stream_)
        stream_->play();
}

void CMonitorPlayer::stop() {
    if (stream_)
        stream_->stop();
}

void CMonitorPlayer::close() {
    stream_.reset();
}
