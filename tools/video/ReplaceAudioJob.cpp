/*
 * Makes a copy of a video with a new sound track: the pictures are copied packet by packet without
 * decoding, the sound is decoded and encoded again. run opens the source, sets up the output,
 * writes the header, then switches between copyNextPicture and encodeNextSound until both inputs
 * end. The steps share one packet and return FFmpeg error codes, and a negative one skips the
 * steps after it. The two stream positions drive the progress, and the job's end reaches the
 * callback through the report.
 */
#include "core/base/FileNames.h"
#include "tools/video/AudioTranscoder.h"
#include "tools/video/OrvenVideoUtils.h"
#include "tools/video/VideoJobReport.h"
#include "tools/video/VideoJobSteps.h"
#include "tools/video/VideoOutputFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cctype>
#include <optional>

using namespace video;

namespace {

// Shares of the progress bar: the copied pictures, then the new sound.
constexpr double kVideoShare = 0.1;
constexpr double kSoundShare = 0.9;

std::string lowerExtension(const std::string& path) {
    std::string extension = getFileExtension(path);
    // The unsigned char parameter matters: tolower is undefined for most negative values, and a
    // UTF-8 byte can be negative as a plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool isWindowsMediaVideo(AVCodecID codec) {
    return codec == AV_CODEC_ID_WMV1 || codec == AV_CODEC_ID_WMV2 || codec == AV_CODEC_ID_VC1 ||
           codec == AV_CODEC_ID_WMV3;
}

// EINVAL is told as a codec failure, any other error as a general one. The FFmpeg code travels
// along as the value.
VideoJobEnd failedAfterOpen(int error) {
    return jobFailed(error == AVERROR(EINVAL) ? kVideoPlayerCodecFailed : kVideoPlayerFailed,
                     error < 0 ? error : AVERROR_UNKNOWN);
}

// An unknown position or total counts as nothing done, and a total that is too short is capped:
// 120 units of 100 give 1.0, not 1.2.
double shareOf(const std::optional<CStreamPosition>& position, double total) {
    return position && total > 0 ? std::min(position->units() / total, 1.0) : 0.0;
}

class CReplacement {
public:
    explicit CReplacement(CVideoJobReport& report) : m_report(report) {}
    VideoJobEnd run(const std::string& sourcePath, const std::string& outputPath,
                    const std::string& audioPath);

private:
    int openSound(const std::string& audioPath);
    int addVideoStream();
    int copyNextPicture(bool& ended);
    int encodeNextSound(bool& ended);
    void reportProgress();

    CVideoJobReport& m_report;
    InputHandle m_source;
    InputHandle m_audio;
    COrvenVideoUtils::VideoStream m_streams;
    CVideoOutputFile m_output;
    CAudioTranscoder m_sound;
    // Used by both copyNextPicture and encodeNextSound, so each must leave it empty for the next
    // read.
    PacketHandle m_packet;
    AVStream* m_outputVideo = nullptr;
    int m_audioIndex = -1;
    std::optional<CStreamPosition> m_videoPosition, m_soundPosition;
    double m_videoTotal = 0.0, m_soundTotal = 0.0;
};

VideoJobEnd CReplacement::run(const std::string& sourcePath, const std::string& outputPath,
                              const std::string& audioPath) {
    if (lowerExtension(sourcePath) != lowerExtension(outputPath))
        return jobFailed(kVideoPlayerFormatMismatch);
    if (openMediaFile(m_source, sourcePath) < 0 ||
        !COrvenVideoUtils::openVideoStream(m_source.get(), m_streams))
        return jobFailed(kVideoPlayerOpenFailed);
    // The source's own sound is replaced: the demuxer skips it unread.
    readOnlyStream(*m_source, m_streams.videoIndex);
    const AVStream& video = *m_source->streams[m_streams.videoIndex];
    m_videoTotal = static_cast<double>(knownDuration(*m_source, video));
    m_videoPosition.emplace(video);
    // Without a known length the job ends here, before the output is created.
    if (m_videoTotal <= 0)
        return jobFailed(kVideoPlayerOpenFailed);

    int result = m_output.create(outputPath);
    if (result >= 0)
        result = addVideoStream();
    if (result >= 0)
        result = openSound(audioPath);
    // The sound format follows the copied pictures: Windows Media video gets wmav1, other video
    // aac.
    if (result >= 0)
        result = m_sound.openEncoder(
            isWindowsMediaVideo(video.codecpar->codec_id) ? "wmav1" : "aac", m_output);
    if (result >= 0) {
        av_dump_format(m_output.context(), 0, outputPath.c_str(), 1);
        result = m_output.open();
    }
    if (result >= 0)
        result = m_sound.prepare();
    // The header comes after the setup steps above, as the muxer fixes the stream layout here and
    // may change the time bases.
    if (result >= 0)
        result = avformat_write_header(m_output.context(), nullptr);
    if (result >= 0) {
        m_packet.reset(av_packet_alloc());
        result = m_packet ? 0 : AVERROR(ENOMEM);
    }
    if (result < 0)
        return failedAfterOpen(result);

    // Pictures and sound go to the muxer in time order, so that it never holds more than a
    // moment of either.
    m_sound.onFrameEncoded = [this] { reportProgress(); };
    bool videoEnded = false, soundEnded = false;
    while (result >= 0 && !(videoEnded && soundEnded)) {
        // The input that lags goes next, the pictures first on a tie: with pictures at 2.0 s and
        // sound at 1.5 s, sound is encoded. Once one input has ended, the other is read alone.
        const bool picturesBehind = m_videoPosition->seconds() <= m_sound.encodedSeconds();
        result = !videoEnded && (soundEnded || picturesBehind) ? copyNextPicture(videoEnded)
                                                               : encodeNextSound(soundEnded);
    }
    if (result >= 0)
        result = m_output.finish();
    return result < 0 ? failedAfterOpen(result) : VideoJobEnd{};
}

int CReplacement::addVideoStream() {
    const AVStream& video = *m_source->streams[m_streams.videoIndex];
    m_outputVideo = avformat_new_stream(m_output.context(), nullptr);
    if (!m_outputVideo)
        return AVERROR(ENOMEM);
    const int result = avcodec_parameters_copy(m_outputVideo->codecpar, video.codecpar);
    if (result < 0)
        return result;
    // The source container's tag may mean nothing in the output's.
    m_outputVideo->codecpar->codec_tag = 0;
    // Only a wish: the muxer may choose another base when the header is written, so
    // copyNextPicture rescales each packet.
    m_outputVideo->time_base = video.time_base;
    m_outputVideo->avg_frame_rate = video.avg_frame_rate;
    return 0;
}

int CReplacement::openSound(const std::string& audioPath) {
    int result = openMediaFile(m_audio, audioPath);
    if (result < 0)
        return result;
    if ((result = avformat_find_stream_info(m_audio.get(), nullptr)) < 0)
        return result;
    for (unsigned i = 0; i < m_audio->nb_streams && m_audioIndex < 0; ++i)
        if (m_audio->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            m_audioIndex = static_cast<int>(i);
    if (m_audioIndex < 0)
        return AVERROR_STREAM_NOT_FOUND;
    readOnlyStream(*m_audio, m_audioIndex);
    const AVStream& sound = *m_audio->streams[m_audioIndex];
    m_soundTotal = static_cast<double>(knownDuration(*m_audio, sound));
    m_soundPosition.emplace(sound);
    return m_sound.openDecoder(sound);
}

int CReplacement::copyNextPicture(bool& ended) {
    int result = av_read_frame(m_source.get(), m_packet.get());
    if (result == AVERROR_EOF) {
        ended = true;
        return 0;
    }
    if (result < 0)
        return result;
    const AVStream& video = *m_source->streams[m_streams.videoIndex];
    if (m_packet->stream_index != m_streams.videoIndex) {
        av_packet_unref(m_packet.get());
        return 0;
    }
    // The position was built from the source stream, so it takes the packet before its times are
    // rescaled.
    m_videoPosition->add(*m_packet);
    av_packet_rescale_ts(m_packet.get(), video.time_base, m_outputVideo->time_base);
    m_packet->pos = -1;
    m_packet->stream_index = m_outputVideo->index;
    // The muxer takes over the packet's data and leaves the packet blank, also on failure, so no
    // unref follows.
    result = av_interleaved_write_frame(m_output.context(), m_packet.get());
    if (result >= 0)
        reportProgress();
    return result;
}

int CReplacement::encodeNextSound(bool& ended) {
    int result = av_read_frame(m_audio.get(), m_packet.get());
    // At the end of the audio file the transcoder is told to finish; ended then keeps the loop
    // from coming here again.
    if (result == AVERROR_EOF) {
        ended = true;
        return m_sound.finish();
    }
    if (result < 0)
        return result;
    if (m_packet->stream_index == m_audioIndex) {
        m_soundPosition->add(*m_packet);
        result = m_sound.addPacket(*m_packet);
    }
    av_packet_unref(m_packet.get());
    return result;
}

// With the pictures all copied and a third of the sound done, this gives 0.1 + 0.9 / 3 = 0.4. When
// the sound's length is unknown, its share stays 0 and the pictures alone move the bar, up to 0.1.
void CReplacement::reportProgress() {
    m_report.progress(kVideoShare * shareOf(m_videoPosition, m_videoTotal) +
                      kSoundShare * shareOf(m_soundPosition, m_soundTotal));
}

} // namespace

void COrvenVideoUtils::replaceAudio(const std::string& sourceVideoPath,
                                    const std::string& outputVideoPath,
                                    const std::string& audioPath,
                                    const VideoJobCallback& callback) {
    CVideoJobReport report(callback);
    CReplacement replacement(report);
    report.finish(replacement.run(sourceVideoPath, outputVideoPath, audioPath));
}
