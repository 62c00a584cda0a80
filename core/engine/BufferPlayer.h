#pragma once

#include "platform/audio/PlaybackStream.h"

#include <atomic>
#include <cstdint>
#include <memory>

// Plays 16-bit stereo frames held in memory (the sound editor). The caller's buffer is not
// copied and must stay unchanged while the player is open; the stream's feeder thread reads
// it through bufferStreamProc.
class CBufferPlayer {
public:
    CBufferPlayer() = default;
    ~CBufferPlayer() { close(); }
    CBufferPlayer(const CBufferPlayer&) = delete;
    CBufferPlayer& operator=(const CBufferPlayer&) = delete;

    // Shows "Playback" with the error code and returns false when it fails.
    bool open(unsigned sampleRate, const std::uint32_t* frames, std::uint32_t frameCount,
              bool loop);
    void play();
    void stop();
    void close();
    // The next frame to deliver; a frame past the end is clamped to the end.
    void seek(std::uint32_t frame);
    // Frame heard now, counted from the last seek and kept inside the buffer when looping.
    std::uint32_t getPosition() const;
    // The stream plays (a stream stalled at the end does not).
    bool isPlaying() const;

    // Fills the stream's buffer: copies from the read offset, wraps to 0 at the end with
    // loop, returns 0 once the end is passed without loop.
    static std::size_t bufferStreamProc(void* destination, std::size_t bytes,
                                        CBufferPlayer* player);

private:
    std::unique_ptr<platform::audio::PlaybackStream> stream_;
    bool loop_ = false;
    std::atomic<bool> playing_{false};
    const std::uint32_t* frames_ = nullptr;
    std::uint32_t frameCount_ = 0;
    std::uint64_t lengthBytes_ = 0;
    std::atomic<std::uint64_t> readOffset_{0};
    std::uint32_t baseFrame_ = 0;
    std::uint64_t playedAtSeek_ = 0;
};
