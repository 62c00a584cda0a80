/*
 * Turns the sound of a video file into an MP3 file, from opening to flushing in one blocking call
 * on the caller's thread. extract() sets up input, output and transcoder, feeds the transcoder
 * packet by packet and returns at the first failure with a code for the stage that failed.
 * extractAudio() hands that end, good or bad, to the report, which was made from the caller's
 * callback.
 */
#include "tools/video/AudioTranscoder.h"
#include "tools/video/OrvenVideoUtils.h"
#include "tools/video/VideoJobReport.h"
#include "tools/video/VideoJobSteps.h"
#include "tools/video/VideoOutputFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdlib>

using namespace video;

namespace {

// Makes the error negative whatever sign it came with: 12 and -12 both give -12.
VideoJobEnd failedStep(int error) {
    return jobFailed(kVideoPlayerFailed, -std::abs(error));
}

VideoJobEnd extract(const std::string& videoPath, const std::string& mp3Path,
                    CVideoJobReport& report) {
    InputHandle input;
    COrvenVideoUtils::VideoStream streams;
    if (openMediaFile(input, videoPath) < 0 ||
        !COrvenVideoUtils::openVideoStream(input.get(), streams))
        return jobFailed(kVideoPlayerOpenFailed);
    report.progress(0.0);
    if (streams.audioIndex < 0)
        return jobFailed(kVideoPlayerOpenFailed);
    // The pictures are not needed: the demuxer skips them instead of reading them.
    readOnlyStream(*input, streams.audioIndex);
    const AVStream& source = *input->streams[streams.audioIndex];

    CVideoOutputFile output;
    CAudioTranscoder sound;
    int result = output.create(mp3Path);
    if (result < 0)
        return jobFailed(kVideoPlayerFailed, result);
    if ((result = sound.openDecoder(source)) < 0 ||
        (result = sound.openEncoder("libmp3lame", output)) < 0)
        return jobFailed(kVideoPlayerCodecFailed, result);
    if ((result = output.open()) < 0)
        return jobFailed(kVideoPlayerOpenFailed, result);
    // The header describes the stream that openEncoder() added, and it must be written before
    // addPacket() can write a packet.
    if ((result = avformat_write_header(output.context(), nullptr)) < 0 ||
        (result = sound.prepare()) < 0)
        return jobFailed(kVideoPlayerFailed, result);

    const double total = static_cast<double>(knownDuration(*input, source));
    CStreamPosition position(source);
    // A total of zero or less cannot be divided by, so progress then stays at 0.
    sound.onFrameEncoded = [&] { report.progress(total > 0 ? position.units() / total : 0.0); };
    PacketHandle packet(av_packet_alloc());
    if (!packet)
        return failedStep(AVERROR(ENOMEM));
    while ((result = av_read_frame(input.get(), packet.get())) >= 0) {
        if (packet->stream_index == streams.audioIndex) {
            // Counted before decoding, because addPacket() may call onFrameEncoded, which reads
            // the position.
            position.add(*packet);
            result = sound.addPacket(*packet);
        }
        // Released before the result is checked, since the same packet is filled again by the next
        // read.
        av_packet_unref(packet.get());
        if (result < 0)
            return failedStep(result);
    }
    // The loop ends on any negative result, and only AVERROR_EOF means the file was read to its
    // end.
    if (result != AVERROR_EOF)
        return failedStep(result);
    // The transcoder's last packets have to be written before the output is finished.
    if ((result = sound.finish()) < 0 || (result = output.finish()) < 0)
        return failedStep(result);
    return {};
}

} // namespace

void COrvenVideoUtils::extractAudio(const std::string& videoPath, const std::string& mp3Path,
                                    const VideoJobCallback& callback) {
    CVideoJobReport report(callback);
    report.finish(extract(videoPath, mp3Path, report));
}
