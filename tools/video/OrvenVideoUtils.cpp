/*
 * Opens a media file and prepares its first real video stream for decoding. openInput makes the
 * demuxer; openVideoStream then probes it, picks the streams, opens a decoder and works out the
 * frame rate. The demuxer stays the caller's, while the decoder goes into the VideoStream, which
 * may be partly filled when the call returns false.
 */
#include "tools/video/OrvenVideoUtils.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <mutex>

namespace {

int firstStreamOfType(const AVFormatContext& demuxer, AVMediaType type) {
    for (unsigned i = 0; i < demuxer.nb_streams; ++i) {
        const AVStream& stream = *demuxer.streams[i];
        // Attached cover pictures are no video.
        if (stream.codecpar->codec_type == type &&
            !(type == AVMEDIA_TYPE_VIDEO && (stream.disposition & AV_DISPOSITION_ATTACHED_PIC)))
            return static_cast<int>(i);
    }
    return -1;
}

bool isValidRate(AVRational rate) {
    return rate.num > 0 && rate.den > 0;
}

} // namespace

int COrvenVideoUtils::openInput(AVFormatContext*& demuxer, const std::string& path) {
    static std::once_flag logLevelSet;
    // FFmpeg's log level is process-wide, so setting it once is enough, also when several threads
    // open files.
    std::call_once(logLevelSet, [] { av_log_set_level(AV_LOG_VERBOSE); });
    return avformat_open_input(&demuxer, path.c_str(), nullptr, nullptr);
}

bool COrvenVideoUtils::openVideoStream(AVFormatContext* demuxer, VideoStream& stream) {
    if (avformat_find_stream_info(demuxer, nullptr) < 0)
        return false;
    stream.videoIndex = firstStreamOfType(*demuxer, AVMEDIA_TYPE_VIDEO);
    stream.audioIndex = firstStreamOfType(*demuxer, AVMEDIA_TYPE_AUDIO);
    if (stream.videoIndex < 0)
        return false;
    const AVStream& video = *demuxer->streams[stream.videoIndex];
    const AVCodec* codec = avcodec_find_decoder(video.codecpar->codec_id);
    if (!codec)
        return false;
    stream.decoder.reset(avcodec_alloc_context3(codec));
    // The stream's parameters must be in the context before avcodec_open2, as some codecs need the
    // setup data that lies in the container.
    if (!stream.decoder || avcodec_parameters_to_context(stream.decoder.get(), video.codecpar) < 0)
        return false;
    stream.decoder->pkt_timebase = video.time_base;
    stream.decoder->thread_count = 1;
    if (avcodec_open2(stream.decoder.get(), codec, nullptr) < 0 || stream.decoder->width <= 0 ||
        stream.decoder->height <= 0)
        return false;
    // The stream's own rate: counting frames over the duration fails where streams carry
    // no duration or frame count (MKV, WMV).
    AVRational rate = video.avg_frame_rate;
    // A rate such as 0/0 means unknown. 30000/1001 gives about 29.97 pictures a second and 33.37
    // ms each; with neither rate usable both results are 0.
    if (!isValidRate(rate))
        rate = video.r_frame_rate;
    stream.frameRate = isValidRate(rate) ? av_q2d(rate) : 0.0;
    stream.frameDurationMs = stream.frameRate > 0 ? 1000.0 / stream.frameRate : 0.0;
    return true;
}
