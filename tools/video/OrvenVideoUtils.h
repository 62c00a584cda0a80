#pragma once

#include "tools/video/FfmpegHandles.h"
#include "tools/video/VideoPlayerError.h"

#include <string>

// The FFmpeg helpers of the background video and its two jobs; no state. Paths are UTF-8.
class COrvenVideoUtils {
public:
    struct VideoStream {
        int videoIndex = -1;
        int audioIndex = -1; // -1 when the file has no sound
        video::CodecContextHandle decoder;
        double frameRate = 0.0; // 0 when unknown
        double frameDurationMs = 0.0;
    };

    // avformat_open_input: 0 or a negative FFmpeg error.
    static int openInput(AVFormatContext*& demuxer, const std::string& path);
    // Reads the stream information; the first video stream (cover pictures are none) and
    // audio stream with a one-thread decoder opened for the video; false when there is no
    // video stream or it cannot be decoded.
    static bool openVideoStream(AVFormatContext* demuxer, VideoStream& stream);

    // The video's sound as an MP3 file. Runs to its end on the calling thread and reports
    // through the callback there.
    static void extractAudio(const std::string& videoPath, const std::string& mp3Path,
                             const VideoJobCallback& callback);
    // A copy of the source video with the sound of the audio file; both videos must have
    // the same extension.
    static void replaceAudio(const std::string& sourceVideoPath, const std::string& outputVideoPath,
                             const std::string& audioPath, const VideoJobCallback& callback);
};
