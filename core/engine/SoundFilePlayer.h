#pragma once

#include "platform/audio/PlaybackStream.h"
#include "platform/audio/ResamplingReader.h"

#include <memory>
#include <string>

// Previews a sound file on the output device. Driven from the user-interface thread; the
// file is decoded on the stream's feeder thread.
class CSoundFilePlayer {
public:
    CSoundFilePlayer() = default;
    ~CSoundFilePlayer() { close(); }
    CSoundFilePlayer(const CSoundFilePlayer&) = delete;
    CSoundFilePlayer& operator=(const CSoundFilePlayer&) = delete;

    // Shows "Play a Sound File" with the error code and returns false when it fails.
    bool open(const std::string& path);
    // False when the stream does not start.
    bool play();
    void stop();
    void close();
    // Seconds of the file.
    double getLength() const;
    // Seconds heard so far.
    double getPosition() const;
    // Playing and not yet at the end of the file.
    bool isPlaying() const;

private:
    std::unique_ptr<platform::audio::ResamplingReader> reader_;
    std::unique_ptr<platform::audio::PlaybackStream> stream_;
};
