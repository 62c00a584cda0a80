/*
 * Decodes the video stream of an input it owns, one picture at a time. openStreams must succeed
 * before pictures are read or sought; nextPicture then asks the decoder for a picture and has
 * sendNextPacket feed it until one comes out. When no more packets can be read the decoder is
 * drained, and seekBackTo clears that state so that decoding can go on from another point. Times
 * count from startStamp_, the stream's start.
 */
#include "tools/video/VideoDecoder.h"

#include "tools/video/VideoJobSteps.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

constexpr double kDefaultFrameRate = 25.0;

} // namespace

CVideoDecoder::CVideoDecoder(AVFormatContext* input) : input_(input) {}

CVideoDecoder::~CVideoDecoder() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    stream_.decoder.reset();
    avformat_close_input(&input_);
}

TypeVideoPlayerError CVideoDecoder::openStreams() {
    if (!COrvenVideoUtils::openVideoStream(input_, stream_))
        return kVideoPlayerFailed;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (packet_ == nullptr || frame_ == nullptr)
        return kVideoPlayerFailed;
    video::readOnlyStream(*input_, stream_.videoIndex);
    const AVStream* stream = input_->streams[stream_.videoIndex];
    startStamp_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    frameRate_ = stream_.frameRate > 0.0 ? stream_.frameRate : kDefaultFrameRate;
    info_.width = stream_.decoder->width;
    info_.height = stream_.decoder->height;
    info_.hasAudio = stream_.audioIndex >= 0;
    // The container counts in microseconds: 12,500,000 becomes 12,500 ms. The stream's own
    // duration is in its time base and needs rescaling.
    if (input_->duration > 0)
        info_.durationMs = static_cast<std::uint64_t>(input_->duration / 1000);
    else if (stream->duration > 0)
        info_.durationMs = static_cast<std::uint64_t>(
            av_rescale_q(stream->duration, stream->time_base, {1, 1000}));
    return kVideoPlayerOk;
}

bool CVideoDecoder::sendNextPacket() {
    for (;;) {
        av_packet_unref(packet_);
        if (av_read_frame(input_, packet_) < 0) {
            // The drain gives the pictures the decoder still holds.
            avcodec_send_packet(stream_.decoder.get(), nullptr);
            drainSent_ = true;
            return true;
        }
        if (packet_->stream_index != stream_.videoIndex)
            continue;
        // A damaged packet is skipped; the decoder picks up at the next one.
        const int sent = avcodec_send_packet(stream_.decoder.get(), packet_);
        av_packet_unref(packet_);
        if (sent == 0 || sent == AVERROR(EAGAIN))
            return true;
    }
}

AVFrame* CVideoDecoder::nextPicture() {
    for (;;) {
        const int received = avcodec_receive_frame(stream_.decoder.get(), frame_);
        if (received == 0)
            return frame_;
        // EAGAIN means the decoder wants more input. Any other code, the end of the drain
        // included, ends the pictures.
        if (received != AVERROR(EAGAIN) || drainSent_)
            return nullptr;
        if (!sendNextPacket())
            return nullptr;
    }
}

bool CVideoDecoder::seekBackTo(double ms) {
    const AVStream* stream = input_->streams[stream_.videoIndex];
    // With a time base of 1/90000 and a start stamp of 900, 1500 ms gives 900 + 135000 = 135900.
    // If that seek fails, the start of the stream is tried.
    const std::int64_t stamp = startStamp_ + av_rescale_q(static_cast<std::int64_t>(ms * 1000.0),
                                                          {1, 1000000}, stream->time_base);
    if (av_seek_frame(input_, stream_.videoIndex, stamp, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(input_, stream_.videoIndex, startStamp_, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Drops what the decoder holds from before the jump and lets a drained decoder take packets
    // again.
    avcodec_flush_buffers(stream_.decoder.get());
    drainSent_ = false;
    return true;
}

// The inverse of the sum in seekBackTo: stamp 135900 gives 1500 ms again. A picture without a
// stamp counts as 0.
double CVideoDecoder::timeMs(const AVFrame& picture) const {
    std::int64_t stamp = picture.best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE)
        stamp = picture.pts;
    if (stamp == AV_NOPTS_VALUE)
        return 0.0;
    return (stamp - startStamp_) * av_q2d(input_->streams[stream_.videoIndex]->time_base) * 1000.0;
}
