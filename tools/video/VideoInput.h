#pragma once

#include "tools/video/VideoPlayerError.h"

#include <string>

struct AVCodecContext;
struct AVFormatContext;

namespace video_input {

// Opens a container and reads its stream information; kVideoPlayerOpenFailed when it
// cannot be read.
TypeVideoPlayerError openInput(const std::string& path, AVFormatContext** input);

// Finds the first video and audio streams (-1 when absent) and opens a one-thread decoder
// for the video; kVideoPlayerFailed without a video stream or a decoder for it.
TypeVideoPlayerError openVideoStream(AVFormatContext* input, int& videoIndex, int& audioIndex,
                                     AVCodecContext** decoder);

} // namespace video_input
