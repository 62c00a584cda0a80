/*
 * Compressed packets pass through a decoder, a resampler, a sample FIFO and an encoder into the
 * output's muxer, and each stage is emptied into the next before more input is taken.
 * openDecoder() comes first because openEncoder() takes its rate and channel count from it, and
 * prepare() builds the resampler from both contexts. After that addPacket() feeds the chain and
 * finish() flushes it from front to back. m_samplesEncoded runs through all of this: it is the
 * timestamp of the next frame and the basis of encodedSeconds().
 */
#include "tools/video/AudioTranscoder.h"

#include "tools/video/VideoOutputFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace video {

namespace {

// What an encoder that takes any frame size gets at a time.
constexpr int kVariableFrameSize = 1024;

// The decoder's own format where the encoder takes it, which spares the resampler a
// conversion; else the encoder's first.
AVSampleFormat encoderSampleFormat(const AVCodec& codec, AVSampleFormat decoded) {
    // Without a list the encoder does not say what it takes, so the decoder's format is tried and
    // avcodec_open2() decides.
    if (!codec.sample_fmts)
        return decoded;
    for (const AVSampleFormat* format = codec.sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format)
        if (*format == decoded)
            return decoded;
    return codec.sample_fmts[0];
}

} // namespace

CAudioTranscoder::~CAudioTranscoder() {
    // The vector is empty until prepare() has got to its end. The planes of all channels lie in
    // one block that starts at the first pointer, so freeing that one frees them all.
    if (!m_converted.empty())
        av_freep(&m_converted[0]);
}

int CAudioTranscoder::openDecoder(const AVStream& stream) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
        return AVERROR_DECODER_NOT_FOUND;
    m_decoder.reset(avcodec_alloc_context3(codec));
    if (!m_decoder)
        return AVERROR(ENOMEM);
    int result = avcodec_parameters_to_context(m_decoder.get(), stream.codecpar);
    if (result < 0)
        return result;
    m_decoder->pkt_timebase = stream.time_base;
    // A source that names no layout is taken in the standard one of its channel count, as
    // the encoder gets it.
    if (m_decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        // Read before the uninit call, which clears the count together with the layout.
        const int channels = m_decoder->ch_layout.nb_channels;
        av_channel_layout_uninit(&m_decoder->ch_layout);
        av_channel_layout_default(&m_decoder->ch_layout, channels);
    }
    return avcodec_open2(m_decoder.get(), codec, nullptr);
}

int CAudioTranscoder::openEncoder(const char* encoderName, CVideoOutputFile& output) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    if (!codec)
        return AVERROR_ENCODER_NOT_FOUND;
    m_encoder.reset(avcodec_alloc_context3(codec));
    if (!m_encoder)
        return AVERROR(ENOMEM);
    // The rate is passed on unchanged, which leaves only sample format and channel layout to the
    // resampler. A rate the encoder does not support makes avcodec_open2() fail.
    m_encoder->sample_rate = m_decoder->sample_rate;
    av_channel_layout_default(&m_encoder->ch_layout, m_decoder->ch_layout.nb_channels);
    m_encoder->sample_fmt = encoderSampleFormat(*codec, m_decoder->sample_fmt);
    // One tick is one sample, so a frame's pts is the number of samples before it: at 48000 Hz,
    // pts 48000 lies at one second.
    m_encoder->time_base = AVRational{1, m_decoder->sample_rate};
    // Must be set before opening: the encoder then puts its header into the extradata.
    if (output.wantsGlobalHeader())
        m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(m_encoder.get(), codec, nullptr);
    if (result < 0)
        return result;
    AVStream* stream = avformat_new_stream(output.context(), nullptr);
    if (!stream)
        return AVERROR(ENOMEM);
    // Copied after opening, which is when the encoder has filled in its extradata and frame size.
    result = avcodec_parameters_from_context(stream->codecpar, m_encoder.get());
    if (result < 0)
        return result;
    // This is a wish only: the muxer may pick another time base when the header is written, so
    // encode() reads the stream's value again.
    stream->time_base = m_encoder->time_base;
    // Borrowed, not owned: the output has to stay alive for as long as packets are encoded.
    m_output = output.context();
    m_streamIndex = stream->index;
    return 0;
}

int CAudioTranscoder::prepare() {
    SwrContext* resampler = nullptr;
    int result = swr_alloc_set_opts2(&resampler, &m_encoder->ch_layout, m_encoder->sample_fmt,
                                     m_encoder->sample_rate, &m_decoder->ch_layout,
                                     m_decoder->sample_fmt, m_decoder->sample_rate, 0, nullptr);
    m_resampler.reset(resampler);
    if (result < 0)
        return result;
    if (!m_resampler)
        return AVERROR(ENOMEM);
    result = swr_init(m_resampler.get());
    if (result < 0)
        return result;

    const int channels = m_encoder->ch_layout.nb_channels;
    // One frame is just the starting size; av_audio_fifo_write() enlarges the FIFO when more comes
    // in.
    m_fifo.reset(av_audio_fifo_alloc(m_encoder->sample_fmt, channels, frameSize()));
    m_decoded.reset(av_frame_alloc());
    m_toEncode.reset(av_frame_alloc());
    m_encoded.reset(av_packet_alloc());
    if (!m_fifo || !m_decoded || !m_toEncode || !m_encoded)
        return AVERROR(ENOMEM);
    // av_frame_get_buffer() sizes the planes from these fields, so they are set before it is
    // called.
    m_toEncode->nb_samples = frameSize();
    m_toEncode->format = m_encoder->sample_fmt;
    m_toEncode->sample_rate = m_encoder->sample_rate;
    result = av_channel_layout_copy(&m_toEncode->ch_layout, &m_encoder->ch_layout);
    if (result < 0)
        return result;
    result = av_frame_get_buffer(m_toEncode.get(), 0);
    if (result < 0)
        return result;
    // A planar format needs a pointer for each channel, an interleaved one a single pointer:
    // stereo gives 2 or 1. The null entries let the first av_freep() in convert() do nothing.
    m_converted.assign(av_sample_fmt_is_planar(m_encoder->sample_fmt) ? channels : 1, nullptr);
    return 0;
}

// The encoder reports 0 when it takes any number of samples, and its value is known only once it
// is open.
int CAudioTranscoder::frameSize() const {
    return m_encoder->frame_size > 0 ? m_encoder->frame_size : kVariableFrameSize;
}

// Silence added to the last frame counts too. With 1152-sample frames at 48000 Hz, 1000 frames
// make 24 seconds.
double CAudioTranscoder::encodedSeconds() const {
    return m_encoder ? static_cast<double>(m_samplesEncoded) / m_encoder->sample_rate : 0.0;
}

int CAudioTranscoder::addPacket(const AVPacket& packet) {
    return decode(&packet);
}

// Packet null starts the draining, after which the decoder gives out the frames it held back.
int CAudioTranscoder::decode(const AVPacket* packet) {
    int result = avcodec_send_packet(m_decoder.get(), packet);
    if (result < 0)
        return result == AVERROR_EOF ? 0 : result;
    while ((result = avcodec_receive_frame(m_decoder.get(), m_decoded.get())) >= 0) {
        result = convert(const_cast<const std::uint8_t* const*>(m_decoded->extended_data),
                         m_decoded->nb_samples);
        av_frame_unref(m_decoded.get());
        if (result < 0)
            return result;
    }
    // EAGAIN asks for the next packet and EOF says the decoder is drained; both are normal ends of
    // the loop.
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : result;
}

// Samples null: what the resampler still holds.
int CAudioTranscoder::convert(const std::uint8_t* const* samples, int count) {
    // An upper bound that includes what the resampler kept from earlier calls. Zero means there is
    // nothing to convert and ends the step without an error.
    const int room = swr_get_out_samples(m_resampler.get(), count);
    if (room <= 0)
        return room;
    // The buffer only grows. Its capacity is set to 0 before the new allocation, so a failure
    // cannot leave a size standing for a freed buffer.
    if (room > m_convertedCapacity) {
        av_freep(&m_converted[0]);
        m_convertedCapacity = 0;
        const int result =
            av_samples_alloc(m_converted.data(), nullptr, m_encoder->ch_layout.nb_channels, room,
                             m_encoder->sample_fmt, 0);
        if (result < 0)
            return result;
        m_convertedCapacity = room;
    }
    const int converted = swr_convert(m_resampler.get(), m_converted.data(), room,
                                      const_cast<const std::uint8_t**>(samples), count);
    if (converted < 0)
        return converted;
    if (converted > 0 &&
        av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(m_converted.data()), converted) <
            converted)
        return AVERROR_EXIT;
    // Frame sizes may differ between decoder and encoder. If 1024 samples come in and 1152 go out,
    // the first input waits; the second makes 2048, of which 1152 are encoded and 896 stay.
    while (av_audio_fifo_size(m_fifo.get()) >= frameSize()) {
        const int result = encodeFromFifo(frameSize());
        if (result < 0)
            return result;
    }
    return 0;
}

int CAudioTranscoder::encodeFromFifo(int count) {
    AVFrame* frame = m_toEncode.get();
    // Back to full size first: if the encoder still holds the old buffer, av_frame_make_writable()
    // allocates a new one from this count.
    frame->nb_samples = frameSize();
    int result = av_frame_make_writable(frame);
    if (result < 0)
        return result;
    if (av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(frame->extended_data), count) <
        count)
        return AVERROR_EXIT;
    frame->nb_samples = count;
    // An encoder that takes whole frames only gets the last one filled up with silence.
    const int anySize = AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    // With 1152-sample frames, 300 remaining samples are followed by 852 of silence.
    if (count < frameSize() && (m_encoder->codec->capabilities & anySize) == 0) {
        av_samples_set_silence(frame->extended_data, count, frameSize() - count,
                               m_encoder->ch_layout.nb_channels, m_encoder->sample_fmt);
        frame->nb_samples = frameSize();
    }
    // Timestamps come from the sample count alone, so gaps in the source's timestamps are not
    // carried over.
    frame->pts = m_samplesEncoded;
    m_samplesEncoded += frame->nb_samples;
    result = encode(frame);
    if (result >= 0 && onFrameEncoded)
        onFrameEncoded();
    return result;
}

// Frame null: the encoder gives out what it delayed.
int CAudioTranscoder::encode(const AVFrame* frame) {
    int result = avcodec_send_frame(m_encoder.get(), frame);
    if (result < 0)
        return result == AVERROR_EOF ? 0 : result;
    const AVRational streamBase = m_output->streams[m_streamIndex]->time_base;
    while ((result = avcodec_receive_packet(m_encoder.get(), m_encoded.get())) >= 0) {
        av_packet_rescale_ts(m_encoded.get(), m_encoder->time_base, streamBase);
        m_encoded->stream_index = m_streamIndex;
        // The muxer takes over the packet's data and leaves m_encoded blank, even on failure, so
        // no unref is needed here.
        result = av_interleaved_write_frame(m_output, m_encoded.get());
        if (result < 0)
            return result;
    }
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : result;
}

int CAudioTranscoder::finish() {
    int result = decode(nullptr);
    if (result >= 0)
        result = convert(nullptr, 0);
    // convert() leaves less than a whole frame, and nothing when the length divides evenly, in
    // which case no silent frame is added.
    while (result >= 0 && av_audio_fifo_size(m_fifo.get()) > 0)
        result = encodeFromFifo(std::min(frameSize(), av_audio_fifo_size(m_fifo.get())));
    if (result >= 0)
        result = encode(nullptr);
    return result;
}

} // namespace video
