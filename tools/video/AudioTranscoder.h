#pragma once

#include "tools/video/FfmpegHandles.h"

#include <cstdint>
#include <functional>
#include <vector>

struct AVPacket;
struct AVStream;

namespace video {

class CVideoOutputFile;

// One sound stream decoded, converted to an encoder's sample format and channel layout, cut
// into the encoder's frame size through a FIFO, encoded and written as the last stream of an
// output. Every step returns 0 or a negative FFmpeg error.
class CAudioTranscoder {
public:
    CAudioTranscoder() = default;
    CAudioTranscoder(const CAudioTranscoder&) = delete;
    CAudioTranscoder& operator=(const CAudioTranscoder&) = delete;
    ~CAudioTranscoder();

    int openDecoder(const AVStream& stream);
    // The encoder at the decoder's rate with the default layout of its channel count, and
    // the output stream it writes.
    int openEncoder(const char* encoderName, CVideoOutputFile& output);
    // The resampler and the FIFO, once the encoder is open.
    int prepare();
    // Decodes one packet of the stream and encodes every whole encoder frame it completes.
    int addPacket(const AVPacket& packet);
    // After the last packet: what the decoder, the resampler and the FIFO still hold, then
    // the encoder's delayed packets.
    int finish();

    // Called after each encoded frame.
    std::function<void()> onFrameEncoded;
    // Seconds of sound given to the encoder so far.
    double encodedSeconds() const;

private:
    int decode(const AVPacket* packet);
    int convert(const std::uint8_t* const* samples, int count);
    int encodeFromFifo(int count);
    int encode(const AVFrame* frame);
    int frameSize() const;

    CodecContextHandle m_decoder;
    CodecContextHandle m_encoder;
    ResamplerHandle m_resampler;
    FifoHandle m_fifo;
    FrameHandle m_decoded;
    FrameHandle m_toEncode;
    PacketHandle m_encoded;
    AVFormatContext* m_output = nullptr;
    int m_streamIndex = -1;
    std::vector<std::uint8_t*> m_converted;
    int m_convertedCapacity = 0;
    std::int64_t m_samplesEncoded = 0;
};

} // namespace video
