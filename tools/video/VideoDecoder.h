#pragma once

#include "tools/video/OrvenVideoUtils.h"
#include "tools/video/VideoInfo.h"
#include "tools/video/VideoPlayerError.h"

#include <cstdint>

struct AVFrame;
struct AVPacket;

// The video stream of an open input decoded picture by picture in presentation order.
class CVideoDecoder {
public:
    // Owns input from here on.
    explicit CVideoDecoder(AVFormatContext* input);
    CVideoDecoder(const CVideoDecoder&) = delete;
    CVideoDecoder& operator=(const CVideoDecoder&) = delete;
    ~CVideoDecoder();

    TypeVideoPlayerError openStreams();
    // The next picture, valid until the next call; null once the decoder is drained.
    AVFrame* nextPicture();
    // To the key picture at or before ms; the pictures from there come next.
    bool seekBackTo(double ms);

    // A picture's time from the stream's start.
    double timeMs(const AVFrame& picture) const;
    double frameRate() const { return frameRate_; }
    const CVideoInfo& info() const { return info_; }

private:
    bool sendNextPacket();

    AVFormatContext* input_ = nullptr;
    COrvenVideoUtils::VideoStream stream_;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::int64_t startStamp_ = 0;
    double frameRate_ = 25.0;
    bool drainSent_ = false;
    CVideoInfo info_;
};
