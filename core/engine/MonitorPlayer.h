#pragma once

#include "platform/audio/PlaybackStream.h"

#include <memory>

// Plays what the recorder captures while it is captured (live monitoring): a stereo float
// push stream fed from the recording thread.
class CMonitorPlayer {
public:
    CMonitorPlayer() = default;
    ~CMonitorPlayer() { close(); }
    CMonitorPlayer(const CMonitorPlayer&) = delete;
    CMonitorPlayer& operator=(const CMonitorPlayer&) = delete;

    // Creates the stream, then waits until it holds the output latency + 10 ms of data, or
    // about 100 ms when nothing at all arrives. Shows "Playback" and returns false on failure.
    bool open(unsigned sampleRate);
    // Queues float stereo frames; false when the stream refuses them.
    bool pushData(const float* data, std::uint32_t bytes);
    void play();
    void stop();
    void close();
    std::size_t getQueuedBytes() const { return stream_ ? stream_->queuedBytes() : 0; }

private:
    std::unique_ptr<platform::audio::PlaybackStream> stream_;
};
