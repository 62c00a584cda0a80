#include "platform/audio/ResamplingReader.h"

#include "platform/audio/AudioError.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace platform::audio {

namespace {

constexpr std::size_t kInputFrames = 2048;
// Output frames decoded before a seek target so that the converter's filter has settled.
constexpr std::int64_t kConverterPreroll = 256;

// Adding and taking away 1.5 x 2^23 rounds to the nearest integer, ties to even, exactly as
// lrint does in the default rounding mode, but without a library call, so the loop over a
// block vectorises.
std::int16_t toInt16(float value) {
    constexpr float kRounder = 12582912.0f;
    const float scaled = std::clamp(value * 32768.0f, -32768.0f, 32767.0f);
    return static_cast<std::int16_t>(static_cast<int>((scaled + kRounder) - kRounder));
}

} // namespace

std::unique_ptr<ResamplingReader> ResamplingReader::open(std::unique_ptr<FileDecoder> source,
                                                         unsigned rate, SampleFormat sample) {
    if (!source || rate == 0) {
        setLastError(AudioError::Format);
        return nullptr;
    }
    std::unique_ptr<ResamplingReader> reader(new ResamplingReader());
    reader->format_ = StreamFormat{rate, 2, sample};
    reader->source_ = std::move(source);
    const DecoderInfo& info = reader->source_->info();
    reader->length_ = info.frames * rate / info.rate;
    reader->input_.resize(kInputFrames * info.channels);
    if (!reader->resetConverter() || !reader->source_->seek(0)) {
        setLastError(AudioError::Format);
        return nullptr;
    }
    return reader;
}

bool ResamplingReader::finishLength() {
    if (!source_->finishLength())
        return false;
    const DecoderInfo& info = source_->info();
    length_ = info.frames * format_.rate / info.rate;
    return true;
}

ResamplingReader::~ResamplingReader() {
    swr_free(&swr_);
}

bool ResamplingReader::resetConverter() {
    swr_free(&swr_);
    const DecoderInfo& info = source_->info();
    converted_ = 0;
    discard_ = 0;
    sourceEnded_ = flushed_ = false;
    output_.clear();
    outputOffset_ = 0;
    passThrough_ = info.rate == format_.rate && (info.channels == 1 || info.channels == 2);
    if (passThrough_)
        return true;
    AVChannelLayout in{};
    av_channel_layout_default(&in, static_cast<int>(info.channels));
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    int failed =
        swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_FLT, static_cast<int>(format_.rate), &in,
                            AV_SAMPLE_FMT_FLT, static_cast<int>(info.rate), 0, nullptr);
    av_channel_layout_uninit(&in);
    if (failed < 0 || swr_ == nullptr)
        return false;
    if (info.channels == 1) {
        // Both sides at full level, not the -3 dB of a centre speaker.
        const double matrix[2] = {1.0, 1.0};
        if (swr_set_matrix(swr_, matrix, 1) < 0)
            return false;
    }
    return swr_init(swr_) >= 0;
}

// The converter's output at the source's own rate is its input (a mono channel on both
// sides), so it is produced here directly into output_.
std::size_t ResamplingReader::refillPassThrough(std::size_t base) {
    const unsigned channels = source_->info().channels;
    output_.resize(base + kInputFrames * 2);
    float* out = output_.data() + base;
    if (channels == 2)
        return source_->read(out, kInputFrames);
    const std::size_t got = source_->read(input_.data(), kInputFrames);
    for (std::size_t i = 0; i < got; ++i)
        out[2 * i] = out[2 * i + 1] = input_[i];
    return got;
}

// Converts the next piece of the source into output_; false once nothing more will come.
bool ResamplingReader::refill() {
    if (flushed_)
        return false;
    if (passThrough_) {
        output_.erase(output_.begin(),
                      output_.begin() + static_cast<std::ptrdiff_t>(outputOffset_ * 2));
        outputOffset_ = 0;
        const std::size_t base = output_.size();
        const std::size_t made = refillPassThrough(base);
        output_.resize(base + made * 2);
        flushed_ = made == 0;
        keepAfterDiscard(base, made);
        return !flushed_;
    }
    std::size_t got = 0;
    if (!sourceEnded_) {
        got = source_->read(input_.data(), kInputFrames);
        sourceEnded_ = got == 0;
    }
    const auto* in = reinterpret_cast<const std::uint8_t*>(input_.data());
    int room = swr_get_out_samples(swr_, static_cast<int>(got)) + 16;
    output_.erase(output_.begin(),
                  output_.begin() + static_cast<std::ptrdiff_t>(outputOffset_ * 2));
    outputOffset_ = 0;
    std::size_t base = output_.size();
    output_.resize(base + static_cast<std::size_t>(room) * 2);
    auto* out = reinterpret_cast<std::uint8_t*>(output_.data() + base);
    int made = sourceEnded_ ? swr_convert(swr_, &out, room, nullptr, 0)
                            : swr_convert(swr_, &out, room, &in, static_cast<int>(got));
    if (sourceEnded_)
        flushed_ = true;
    made = std::max(made, 0);
    output_.resize(base + static_cast<std::size_t>(made) * 2);
    keepAfterDiscard(base, static_cast<std::size_t>(made));
    return true;
}

// Drops the frames still to be discarded after a seek from the `made` new frames at base.
void ResamplingReader::keepAfterDiscard(std::size_t base, std::size_t made) {
    converted_ += static_cast<std::int64_t>(made);
    if (discard_ > 0) {
        auto drop = static_cast<std::size_t>(std::min<std::int64_t>(discard_, made));
        output_.erase(output_.begin() + static_cast<std::ptrdiff_t>(base),
                      output_.begin() + static_cast<std::ptrdiff_t>(base + drop * 2));
        discard_ -= static_cast<std::int64_t>(drop);
    }
}

std::size_t ResamplingReader::read(void* out, std::size_t bytes) {
    const std::size_t frameBytes = format_.bytesPerFrame();
    const std::size_t frames = bytes / frameBytes;
    auto* floats = static_cast<float*>(out);
    auto* shorts = static_cast<std::int16_t*>(out);
    std::size_t done = 0;
    while (done < frames) {
        std::size_t available = output_.size() / 2 - outputOffset_;
        if (available == 0) {
            if (refill())
                continue;
            break;
        }
        std::size_t take = std::min(available, frames - done);
        // Past the source's end only silence is delivered, so the length stays exact.
        if (!source_->loops() && position_ + static_cast<std::int64_t>(take) > length_)
            take = static_cast<std::size_t>(std::max<std::int64_t>(0, length_ - position_));
        if (take == 0)
            break;
        const float* from = output_.data() + outputOffset_ * 2;
        if (format_.sample == SampleFormat::Float32)
            std::copy_n(from, take * 2, floats + done * 2);
        else
            for (std::size_t i = 0; i < take * 2; ++i)
                shorts[done * 2 + i] = toInt16(from[i]);
        outputOffset_ += take;
        position_ += static_cast<std::int64_t>(take);
        done += take;
    }
    if (done < frames)
        std::memset(static_cast<char*>(out) + done * frameBytes, 0, (frames - done) * frameBytes);
    position_ += static_cast<std::int64_t>(frames - done);
    return frames * frameBytes;
}

bool ResamplingReader::seek(std::int64_t frame) {
    frame = std::max<std::int64_t>(0, frame);
    const DecoderInfo& info = source_->info();
    const std::int64_t gcd = std::gcd<std::int64_t>(info.rate, format_.rate);
    const std::int64_t stepSource = info.rate / gcd;
    const std::int64_t stepOutput = format_.rate / gcd;
    if (frame >= length_ && !source_->loops()) {
        // Nothing but silence from here on.
        if (!resetConverter())
            return false;
        sourceEnded_ = flushed_ = true;
        position_ = frame;
        return true;
    }
    std::int64_t target = std::min(frame, length_);
    // Restart the converter where source and output frames line up, a little before target.
    std::int64_t steps = std::max<std::int64_t>(0, target - kConverterPreroll) / stepOutput;
    if (!resetConverter() || !source_->seek(steps * stepSource))
        return false;
    discard_ = target - steps * stepOutput;
    position_ = target;
    return true;
}

} // namespace platform::audio
