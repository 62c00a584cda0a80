/*
 * Opens a video file in two steps, with raw FFmpeg pointers and the player's error codes.
 * openInput makes the demuxer and reads the stream information, from which openVideoStream chooses
 * the streams and opens a decoder. On success the caller owns what comes back through the pointer
 * arguments; on failure the pointer a function sets is null.
 */
#include "tools/video/VideoInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace video_input {

TypeVideoPlayerError openInput(const std::string& path, AVFormatContext** input) {
    *input = nullptr;
    if (avformat_open_input(input, path.c_str(), nullptr, nullptr) < 0)
        return kVideoPlayerOpenFailed;
    // The input is open by now, so it must be closed before leaving; avformat_close_input also
    // sets *input to null.
    if (avformat_find_stream_info(*input, nullptr) < 0) {
        avformat_close_input(input);
        return kVideoPlayerOpenFailed;
    }
    return kVideoPlayerOk;
}

TypeVideoPlayerError openVideoStream(AVFormatContext* input, int& videoIndex, int& audioIndex,
                                     AVCodecContext** decoder) {
    *decoder = nullptr;
    videoIndex = audioIndex = -1;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVMediaType type = input->streams[i]->codecpar->codec_type;
        // Attached cover pictures are no video.
        if (type == AVMEDIA_TYPE_VIDEO && videoIndex < 0 &&
            !(input->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            videoIndex = static_cast<int>(i);
        else if (type == AVMEDIA_TYPE_AUDIO && audioIndex < 0)
            audioIndex = static_cast<int>(i);
    }
    if (videoIndex < 0)
        return kVideoPlayerFailed;
    const AVStream* stream = input->streams[videoIndex];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr)
        return kVideoPlayerFailed;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr)
        return kVideoPlayerFailed;
    context->thread_count = 1;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0) {
        avcodec_free_context(&context);
        return kVideoPlayerFailed;
    }
    context->pkt_timebase = stream->time_base;
    // A decoder that opens without a picture size is refused too. The context stays local until
    // everything has worked, so *decoder never holds a half-opened one.
    if (avcodec_open2(context, codec, nullptr) < 0 || context->width <= 0 || context->height <= 0) {
        avcodec_free_context(&context);
        return kVideoPlayerFailed;
    }
    *decoder = context;
    return kVideoPlayerOk;
}

} // namespace video_input
