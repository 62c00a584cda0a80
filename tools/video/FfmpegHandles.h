/*
 * Gives FFmpeg objects unique_ptr aliases that free them with the library's own functions when a
 * handle is reset or destroyed. The structs are only declared, so holding a handle needs no FFmpeg
 * header. An empty handle frees nothing, since unique_ptr calls its deleter only for a non-null
 * pointer.
 */
#pragma once

#include <memory>

// Owning handles of the FFmpeg objects of the background video and its jobs.

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace video {

struct InputCloser {
    void operator()(AVFormatContext* context) const;
};
struct CodecContextFreer {
    void operator()(AVCodecContext* context) const;
};
struct FrameFreer {
    void operator()(AVFrame* frame) const;
};
struct PacketFreer {
    void operator()(AVPacket* packet) const;
};
struct ResamplerFreer {
    void operator()(SwrContext* resampler) const;
};
struct FifoFreer {
    void operator()(AVAudioFifo* fifo) const;
};

using InputHandle = std::unique_ptr<AVFormatContext, InputCloser>;
using CodecContextHandle = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using FrameHandle = std::unique_ptr<AVFrame, FrameFreer>;
using PacketHandle = std::unique_ptr<AVPacket, PacketFreer>;
using ResamplerHandle = std::unique_ptr<SwrContext, ResamplerFreer>;
using FifoHandle = std::unique_ptr<AVAudioFifo, FifoFreer>;

} // namespace video
