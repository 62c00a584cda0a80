#include "platform/audio/FileDecoder.h"
#include "platform/audio/RealtimeThread.h"

#include "platform/audio/AudioError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <cstring>

namespace platform::audio {

namespace {

// Decoding starts this many frames before a seek target, so that decoders which need earlier
// data (bit reservoirs, overlapping blocks) give exact output at the target.
constexpr std::int64_t kPrerollFrames = 8192;
// The length scan keeps a seek point every so many frames: positioning then reads at most
// this much more than the preroll.
constexpr std::int64_t kPointSpacing = 16384;
// Packets read after the demuxer's jump to a point before it is given up as not found.
constexpr int kPointSearchPackets = 512;

// Frames first..frames of a decoded frame as interleaved floats; the format is looked at
// once per call, not per sample.
template <typename Sample, typename ToFloat>
void convertFrames(const AVFrame* frame, bool planar, unsigned channels, std::size_t first,
                   std::size_t frames, float* out, ToFloat toFloat) {
    if (!planar) {
        // Interleaved data is one run of samples: a plain loop the compiler vectorises.
        const std::uint8_t* data = frame->extended_data[0] + first * channels * sizeof(Sample);
        const std::size_t count = (frames - first) * channels;
        for (std::size_t i = 0; i < count; ++i) {
            Sample v;
            std::memcpy(&v, data + i * sizeof(Sample), sizeof(Sample));
            out[i] = toFloat(v);
        }
        return;
    }
    for (unsigned c = 0; c < channels; ++c) {
        const std::uint8_t* data = frame->extended_data[c];
        for (std::size_t f = first; f < frames; ++f) {
            Sample v;
            std::memcpy(&v, data + f * sizeof(Sample), sizeof(Sample));
            out[(f - first) * channels + c] = toFloat(v);
        }
    }
}

void convertFrames(const AVFrame* frame, unsigned channels, std::size_t first, std::size_t frames,
                   float* out) {
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    switch (format) {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_U8P:
        convertFrames<std::uint8_t>(frame, planar, channels, first, frames, out,
                                    [](std::uint8_t v) { return (v - 128) / 128.0f; });
        break;
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P:
        convertFrames<std::int16_t>(frame, planar, channels, first, frames, out,
                                    [](std::int16_t v) { return v / 32768.0f; });
        break;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P:
        convertFrames<std::int32_t>(
            frame, planar, channels, first, frames, out,
            [](std::int32_t v) { return static_cast<float>(v / 2147483648.0); });
        break;
    case AV_SAMPLE_FMT_S64:
    case AV_SAMPLE_FMT_S64P:
        convertFrames<std::int64_t>(
            frame, planar, channels, first, frames, out, [](std::int64_t v) {
                return static_cast<float>(static_cast<double>(v) / 9223372036854775808.0);
            });
        break;
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP:
        convertFrames<float>(frame, planar, channels, first, frames, out,
                             [](float v) { return v; });
        break;
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_DBLP:
        convertFrames<double>(frame, planar, channels, first, frames, out,
                              [](double v) { return static_cast<float>(v); });
        break;
    default:
        std::fill_n(out, (frames - first) * channels, 0.0f);
        break;
    }
}

unsigned storedBytesPerSample(AVSampleFormat format) {
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        return 1;
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_DBL:
        return 4;
    default:
        return 2;
    }
}

// Tells a packet from its neighbours: its size, data and side data.
std::uint64_t packetPrint(const AVPacket& packet) {
    std::uint64_t hash = 14695981039346656037ULL;
    auto add = [&hash](const void* bytes, std::size_t size) {
        const auto* data = static_cast<const std::uint8_t*>(bytes);
        for (std::size_t i = 0; i < size; ++i)
            hash = (hash ^ data[i]) * 1099511628211ULL;
    };
    add(&packet.size, sizeof packet.size);
    if (packet.size > 0)
        add(packet.data, static_cast<std::size_t>(packet.size));
    for (int i = 0; i < packet.side_data_elems; ++i) {
        add(&packet.side_data[i].type, sizeof packet.side_data[i].type);
        add(packet.side_data[i].data, packet.side_data[i].size);
    }
    return hash;
}

std::int64_t skipSamples(const AVPacket* packet, std::int64_t& atEnd) {
    std::size_t size = 0;
    const std::uint8_t* side = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    atEnd = 0;
    if (side == nullptr || size < 8)
        return 0;
    atEnd = AV_RL32(side + 4);
    return AV_RL32(side);
}

} // namespace

std::unique_ptr<FileDecoder> FileDecoder::open(const std::string& path, bool loop,
                                               LengthScan scan) {
    noteFileAccess();
    std::unique_ptr<FileDecoder> decoder(new FileDecoder());
    decoder->path_ = path;
    decoder->loop_ = loop;
    if (!decoder->openContext())
        return nullptr;
    decoder->measured_ = findMeasuredFile(path);
    if (decoder->measured_ && scan == LengthScan::Now) {
        decoder->info_.frames = decoder->measured_->frames;
    } else if (scan == LengthScan::Later) {
        // Longer than any file, yet small enough to scale by any rate.
        decoder->info_.frames = std::int64_t{1} << 40;
        decoder->lengthKnown_ = false;
    } else if (!decoder->scanLength()) {
        setLastError(AudioError::FileFormat);
        return nullptr;
    }
    // The first frame fixes the time line's origin, which exact seeks need.
    decoder->decodeNext();
    setLastError(AudioError::Ok);
    return decoder;
}

bool FileDecoder::finishLength() {
    if (lengthKnown_)
        return true;
    if (!measured_) {
        const std::unique_ptr<FileDecoder> scanned = open(path_, false);
        if (!scanned)
            return false;
        measured_ = scanned->measured_;
    }
    info_.frames = measured_->frames;
    lengthKnown_ = true;
    return true;
}

FileDecoder::~FileDecoder() {
    closeContext();
}

bool FileDecoder::openContext() {
    closeContext();
    if (avformat_open_input(&format_, path_.c_str(), nullptr, nullptr) < 0) {
        setLastError(AudioError::FileOpen);
        return false;
    }
    if (avformat_find_stream_info(format_, nullptr) < 0) {
        setLastError(AudioError::FileFormat);
        return false;
    }
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream_ < 0 || codec == nullptr) {
        setLastError(stream_ == AVERROR_DECODER_NOT_FOUND ? AudioError::Codec
                                                          : AudioError::FileFormat);
        return false;
    }
    AVStream* stream = format_->streams[stream_];
    codec_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (codec_ == nullptr || packet_ == nullptr || frame_ == nullptr) {
        setLastError(AudioError::Memory);
        return false;
    }
    if (avcodec_parameters_to_context(codec_, stream->codecpar) < 0) {
        setLastError(AudioError::Codec);
        return false;
    }
    codec_->pkt_timebase = stream->time_base;
    if (avcodec_open2(codec_, codec, nullptr) < 0 || codec_->sample_rate <= 0 ||
        codec_->ch_layout.nb_channels <= 0) {
        setLastError(AudioError::Codec);
        return false;
    }
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        format_->streams[i]->discard =
            static_cast<int>(i) == stream_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    pcm_ = codec->id >= AV_CODEC_ID_PCM_S16LE && codec->id < AV_CODEC_ID_ADPCM_IMA_QT;
    info_.rate = static_cast<unsigned>(codec_->sample_rate);
    info_.channels = static_cast<unsigned>(codec_->ch_layout.nb_channels);
    info_.bytesPerSample = storedBytesPerSample(codec_->sample_fmt);
    pending_.clear();
    pendingOffset_ = 0;
    position_ = nextIndex_ = discardUntil_ = 0;
    flushSent_ = ended_ = false;
    return true;
}

void FileDecoder::closeContext() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
}

// The exact length: every packet's duration less the samples the decoder is told to drop.
// Formats whose packets carry no durations are decoded once instead. The packets passed give
// the seek points; the first packet is none, as only a read from the start trims it.
bool FileDecoder::scanLength() {
    AVFormatContext* scan = nullptr;
    if (avformat_open_input(&scan, path_.c_str(), nullptr, nullptr) < 0)
        return false;
    std::int64_t total = 0;
    bool exact = avformat_find_stream_info(scan, nullptr) >= 0;
    AVPacket* packet = av_packet_alloc();
    auto measured = std::make_shared<MeasuredFile>();
    std::vector<SeekPoint>& points = measured->points;
    std::int64_t lastPos = -1;
    if (exact && packet != nullptr) {
        const AVRational samples{1, static_cast<int>(info_.rate)};
        const AVRational base = scan->streams[stream_]->time_base;
        std::int64_t first = AV_NOPTS_VALUE;
        while (av_read_frame(scan, packet) >= 0) {
            if (packet->stream_index == stream_) {
                if (packet->duration <= 0)
                    exact = false;
                std::int64_t atEnd = 0;
                std::int64_t atStart = skipSamples(packet, atEnd);
                total += av_rescale_q(packet->duration, base, samples) - atStart - atEnd;
                if (!pcm_ && packet->pts != AV_NOPTS_VALUE && packet->pos >= 0) {
                    const std::int64_t at = av_rescale_q(packet->pts, base, samples);
                    if (first == AV_NOPTS_VALUE)
                        first = at;
                    else if (at >= first + kPointSpacing * std::ssize(points) + kPointSpacing)
                        points.push_back({packet->pos, packet->pts, packetPrint(*packet)});
                }
                lastPos = packet->pos;
            }
            av_packet_unref(packet);
        }
    }
    // Read from the file's last page on its own, a packet loses its time stamp and its trim.
    while (!points.empty() && points.back().pos >= lastPos)
        points.pop_back();
    // Ogg pages end with the exact sample position; its packets' durations miss the trim.
    const AVStream* stream = scan->streams[stream_];
    if (exact && std::strcmp(scan->iformat->name, "ogg") == 0 && stream->duration > 0)
        total = av_rescale_q(stream->duration, stream->time_base,
                             AVRational{1, static_cast<int>(info_.rate)});
    av_packet_free(&packet);
    avformat_close_input(&scan);
    if (!exact) {
        std::vector<float> block(4096 * info_.channels);
        total = 0;
        while (std::size_t got = read(block.data(), 4096))
            total += static_cast<std::int64_t>(got);
        bool looping = loop_;
        loop_ = false;
        bool ok = restart();
        loop_ = looping;
        if (!ok)
            return false;
        points.clear();
    }
    info_.frames = measured->frames = std::max<std::int64_t>(0, total);
    measured_ = measured;
    rememberMeasuredFile(path_, std::move(measured));
    return true;
}

std::int64_t FileDecoder::frameOfStamp(std::int64_t pts) const {
    return av_rescale_q(pts, format_->streams[stream_]->time_base,
                        AVRational{1, static_cast<int>(info_.rate)}) -
           origin_;
}

std::int64_t FileDecoder::packetIndex() const {
    if (packet_->pts == AV_NOPTS_VALUE || !originKnown_)
        return AV_NOPTS_VALUE;
    return frameOfStamp(packet_->pts);
}

bool FileDecoder::readAudioPacket() {
    for (;;) {
        av_packet_unref(packet_);
        if (av_read_frame(format_, packet_) < 0)
            return false;
        if (packet_->stream_index == stream_)
            return true;
    }
}

// Decodes one more frame into pending_; false at the end of the data.
bool FileDecoder::decodeNext() {
    for (;;) {
        int result = avcodec_receive_frame(codec_, frame_);
        if (result == 0) {
            std::int64_t stamp =
                frame_->pts != AV_NOPTS_VALUE ? frame_->pts : frame_->best_effort_timestamp;
            std::int64_t index = nextIndex_;
            if (stamp != AV_NOPTS_VALUE) {
                std::int64_t raw = av_rescale_q(stamp, format_->streams[stream_]->time_base,
                                                AVRational{1, static_cast<int>(info_.rate)});
                if (!originKnown_) {
                    origin_ = raw;
                    originKnown_ = true;
                }
                index = raw - origin_;
            } else if (!originKnown_) {
                originKnown_ = true;
            }
            appendFrame(index);
            av_frame_unref(frame_);
            return true;
        }
        if (result == AVERROR_EOF || ended_)
            return false;
        if (result != AVERROR(EAGAIN))
            return false;
        if (flushSent_)
            return false;
        if (readAudioPacket()) {
            // A damaged packet is skipped; the decoder resynchronises on the next one.
            avcodec_send_packet(codec_, packet_);
        } else {
            avcodec_send_packet(codec_, nullptr);
            flushSent_ = true;
        }
    }
}

void FileDecoder::appendFrame(std::int64_t index) {
    const auto frames = static_cast<std::size_t>(frame_->nb_samples);
    nextIndex_ = index + static_cast<std::int64_t>(frames);
    std::size_t first = 0;
    if (index < discardUntil_)
        first = static_cast<std::size_t>(std::min<std::int64_t>(discardUntil_ - index, frames));
    if (first == frames)
        return;
    if (pendingOffset_ == pending_.size() / info_.channels) {
        pending_.clear();
        pendingOffset_ = 0;
        position_ = index + static_cast<std::int64_t>(first);
    }
    const unsigned channels = info_.channels;
    std::size_t base = pending_.size();
    pending_.resize(base + (frames - first) * channels);
    convertFrames(frame_, channels, first, frames, pending_.data() + base);
}

std::size_t FileDecoder::read(float* out, std::size_t frames) {
    std::size_t done = 0;
    const unsigned channels = info_.channels;
    while (done < frames) {
        std::size_t available = pending_.size() / channels - pendingOffset_;
        if (available == 0) {
            if (!ended_ && decodeNext())
                continue;
            ended_ = true;
            if (!loop_ || info_.frames == 0 || !restart())
                break;
            continue;
        }
        std::size_t take = std::min(available, frames - done);
        std::copy_n(pending_.data() + pendingOffset_ * channels, take * channels,
                    out + done * channels);
        pendingOffset_ += take;
        position_ += static_cast<std::int64_t>(take);
        done += take;
    }
    return done;
}

bool FileDecoder::restart() {
    return openContext();
}

// The last seek point at or before `frame`, or null.
const SeekPoint* FileDecoder::pointBefore(std::int64_t frame) const {
    if (!measured_)
        return nullptr;
    const std::vector<SeekPoint>& points = measured_->points;
    const auto after = std::upper_bound(
        points.begin(), points.end(), frame,
        [this](std::int64_t f, const SeekPoint& p) { return f < frameOfStamp(p.pts); });
    return after == points.begin() ? nullptr : &*(after - 1);
}

// Sends the demuxer to the point through its index of positions and reads on to the point's
// packet, which is then in packet_: the packets and time stamps that follow are those of a
// read from the start.
bool FileDecoder::seekToPoint(const SeekPoint& point) {
    if (av_add_index_entry(format_->streams[stream_], point.pos, point.pts, 0, 0,
                           AVINDEX_KEYFRAME) < 0 ||
        av_seek_frame(format_, stream_, point.pts, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    for (int packets = 0; packets < kPointSearchPackets && readAudioPacket(); ++packets)
        if (packet_->pts == point.pts && packetPrint(*packet_) == point.print)
            return true;
    return false;
}

// Skips, without decoding, the packets that end before `start` (with `inHand` packet_ is the
// next one) and sends the decoder the first that does not; packet time stamps of a file read
// in order are exact. After a jump the decoder forgets what it had.
void FileDecoder::sendFrom(std::int64_t start, bool inHand, bool discontinuous) {
    bool skipped = false;
    for (bool have = inHand || readAudioPacket(); have; have = readAudioPacket()) {
        const std::int64_t index = packetIndex();
        const std::int64_t length =
            av_rescale_q(packet_->duration, format_->streams[stream_]->time_base,
                         AVRational{1, static_cast<int>(info_.rate)});
        if (index == AV_NOPTS_VALUE || index + length > start) {
            if (skipped || discontinuous)
                avcodec_flush_buffers(codec_);
            avcodec_send_packet(codec_, packet_);
            return;
        }
        skipped = true;
    }
    if (discontinuous)
        avcodec_flush_buffers(codec_);
    avcodec_send_packet(codec_, nullptr);
    flushSent_ = true;
}

bool FileDecoder::seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, info_.frames);
    lastSeekUsedAPoint_ = false;
    const std::int64_t start = frame - kPrerollFrames;
    const SeekPoint* point = start > 0 && originKnown_ && !pcm_ ? pointBefore(start) : nullptr;
    // A point helps going back, or forward past what was read.
    if (point != nullptr && frame != position_ &&
        (frame < position_ || frameOfStamp(point->pts) > position_)) {
        pending_.clear();
        pendingOffset_ = 0;
        discardUntil_ = position_ = frame;
        ended_ = flushSent_ = false;
        if (seekToPoint(*point)) {
            lastSeekUsedAPoint_ = true;
            sendFrom(start, true, true);
            return true;
        }
        // The point's packet did not come back: read the file from its start.
        if (!restart())
            return false;
    } else if (frame < position_ && !restart()) {
        return false;
    }
    if (frame == position_)
        return true;
    std::int64_t available = static_cast<std::int64_t>(pending_.size() / info_.channels) -
                             static_cast<std::int64_t>(pendingOffset_);
    if (frame < position_ + available) {
        pendingOffset_ += static_cast<std::size_t>(frame - position_);
        position_ = frame;
        return true;
    }
    pending_.clear();
    pendingOffset_ = 0;
    discardUntil_ = frame;
    ended_ = false;
    position_ = frame;
    if (start > 0 && originKnown_) {
        if (pcm_) {
            // Byte-addressed formats seek exactly by time stamp.
            std::int64_t stamp =
                av_rescale_q(start + origin_, AVRational{1, static_cast<int>(info_.rate)},
                             format_->streams[stream_]->time_base);
            if (av_seek_frame(format_, stream_, stamp, AVSEEK_FLAG_BACKWARD) >= 0) {
                avcodec_flush_buffers(codec_);
                flushSent_ = false;
                return true;
            }
            if (!restart())
                return false;
            discardUntil_ = position_ = frame;
        }
        sendFrom(start, false, false);
    }
    return true;
}

} // namespace platform::audio
