#pragma once

#include "testsupport/MediaProbe.h"
#include "tools/video/VideoPlayerError.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Clips made by ffmpeg from lavfi sources on first use in the test process, and what the
// tests read back of the files the video jobs write.
namespace videotest {

// 4 s of testsrc at 25 fps, 160 x 120, with a 1000 Hz tone in both channels from 1.0 s
// to 2.5 s and silence around it.
inline constexpr double kClipSeconds = 4.0;
inline constexpr double kToneHz = 1000.0;
inline constexpr double kToneStart = 1.0;
inline constexpr double kToneEnd = 2.5;

enum class Clip {
    mp4,       // H.264 with B-frames and a key picture every 50, AAC
    mp4Silent, // the same without a sound stream
    mkv,       // a copy of the MP4's streams
    mov,       // a copy of the MP4's streams
    mjpegAvi,  // MJPEG with 16-bit PCM
    wmv,       // WMV2 with WMAV2
};

// The clip's path, made on first use (empty when ffmpeg failed).
std::string clipPath(Clip clip);
const char* clipExtension(Clip clip);

// A 3 s 16-bit stereo WAV of a 440 Hz tone: the session sound for a replacement.
inline constexpr double kSessionSoundSeconds = 3.0;
inline constexpr double kSessionToneHz = 440.0;
std::string sessionSoundPath();

using testsupport::DecodedSound;
using testsupport::decodeSound;
using testsupport::pictureHashes;
using testsupport::ProbedStreams;
using testsupport::probeStreams;

// The first and last moment at which the left channel is louder than a tenth of its peak;
// -1 when silent.
struct SoundSpan {
    double start = -1.0;
    double end = -1.0;
};
SoundSpan soundSpan(const DecodedSound& sound);

// The reports of one job, as its thread gave them.
class CJobLog {
public:
    struct Report {
        double value;
        TypeVideoPlayerError code;
    };
    VideoJobCallback callback();
    std::vector<Report> reports() const;
    std::vector<std::thread::id> threads() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Report> m_reports;
    std::vector<std::thread::id> m_threads;
};

// Every report but the last is progress that never falls within [0, 0.9999], and the last
// one is the only final report; empty when that holds, else what broke it.
std::string checkReportOrder(const std::vector<CJobLog::Report>& reports);

// The whole file as bytes, empty when it cannot be read.
std::string fileBytes(const std::string& path);
// Files in the folder other than those named.
std::vector<std::string> otherFiles(const std::string& folder,
                                    const std::vector<std::string>& names);

} // namespace videotest
