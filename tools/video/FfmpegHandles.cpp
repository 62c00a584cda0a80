/*
 * Each deleter passes the pointer its handle gives up to the FFmpeg function that frees that type.
 * All but the FIFO's take the address of a pointer and null it, which here touches only the
 * by-value parameter.
 */
#include "tools/video/FfmpegHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

namespace video {

void InputCloser::operator()(AVFormatContext* context) const {
    avformat_close_input(&context);
}

void CodecContextFreer::operator()(AVCodecContext* context) const {
    avcodec_free_context(&context);
}

void FrameFreer::operator()(AVFrame* frame) const {
    av_frame_free(&frame);
}

void PacketFreer::operator()(AVPacket* packet) const {
    av_packet_free(&packet);
}

void ResamplerFreer::operator()(SwrContext* resampler) const {
    swr_free(&resampler);
}

void FifoFreer::operator()(AVAudioFifo* fifo) const {
    av_audio_fifo_free(fifo);
}

} // namespace video
