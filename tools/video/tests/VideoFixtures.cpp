/*
 * Makes the clips the video tests run on, by calling ffmpeg with generated pictures and a
 * generated tone, and offers the checks the tests share. A clip is made when first asked for and
 * its path is kept for the rest of the process; an empty path means that ffmpeg failed, so tests
 * should check it before use. The job log gathers reports from whatever thread makes them, and
 * checkReportOrder holds the rules such a list must keep.
 */
#include "VideoFixtures.h"

#include "testsupport/AudioFiles.h"
#include "testsupport/Programs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace videotest {

namespace {

using testsupport::fixturePath;

// The tone sounds between kToneStart and kToneEnd and is silent elsewhere, which gives soundSpan
// its edges to find. Commas inside the expression are escaped because a bare one would end the
// filter, and the same expression given twice makes two equal channels.
std::string toneExpression() {
    const std::string one = "if(between(t\\," + std::to_string(kToneStart) + "\\," +
                            std::to_string(kToneEnd) + ")\\,0.5*sin(2*PI*" +
                            std::to_string(kToneHz) + "*t)\\,0)";
    return "aevalsrc=" + one + "|" + one + ":s=44100:d=" + std::to_string(kClipSeconds);
}

std::string ffmpegFromLavfi(const std::string& name, const std::vector<std::string>& options,
                            bool withSound) {
    std::vector<std::string> argv = {
        "ffmpeg",
        "-nostdin",
        "-v",
        "error",
        "-y",
        "-f",
        "lavfi",
        "-i",
        "testsrc=size=160x120:rate=25:duration=" + std::to_string(kClipSeconds)};
    if (withSound)
        argv.insert(argv.end(), {"-f", "lavfi", "-i", toneExpression()});
    // ffmpeg applies options to the next file named, so the codec options have to follow the
    // inputs and come before the output path.
    argv.insert(argv.end(), options.begin(), options.end());
    const std::string path = fixturePath(name);
    argv.push_back(path);
    return testsupport::runProgram(argv) == 0 ? path : std::string();
}

// The streams are copied without encoding, so the new container holds the same coded pictures and
// sound as the source. An empty source path, from a clip that failed, is passed on as a failure.
std::string copyStreams(const std::string& from, const std::string& name) {
    if (from.empty())
        return {};
    const std::string path = fixturePath(name);
    return testsupport::runProgram(
               {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", from, "-c", "copy", path}) == 0
               ? path
               : std::string();
}

std::string makeClip(Clip clip) {
    // Two B-frames in a row make the stored order differ from the order shown, and a group of 50
    // puts up to two seconds between key frames at 25 pictures a second. The pixel format is set
    // because the RGB test source would otherwise lead x264 to a less common one.
    const std::vector<std::string> h264 = {"-c:v", "libx264", "-bf",      "2",
                                           "-g",   "50",      "-pix_fmt", "yuv420p"};
    switch (clip) {
    case Clip::mp4: {
        std::vector<std::string> options = h264;
        options.insert(options.end(), {"-c:a", "aac"});
        return ffmpegFromLavfi("clip.mp4", options, true);
    }
    case Clip::mp4Silent:
        return ffmpegFromLavfi("silent.mp4", h264, false);
    case Clip::mkv:
        return copyStreams(clipPath(Clip::mp4), "clip.mkv");
    case Clip::mov:
        return copyStreams(clipPath(Clip::mp4), "clip.mov");
    case Clip::mjpegAvi:
        return ffmpegFromLavfi("clip.avi", {"-c:v", "mjpeg", "-q:v", "5", "-c:a", "pcm_s16le"},
                               true);
    case Clip::wmv:
        return ffmpegFromLavfi("clip.wmv", {"-c:v", "wmv2", "-c:a", "wmav2"}, true);
    }
    return {};
}

} // namespace

const char* clipExtension(Clip clip) {
    switch (clip) {
    case Clip::mp4:
    case Clip::mp4Silent:
        return "mp4";
    case Clip::mkv:
        return "mkv";
    case Clip::mov:
        return "mov";
    case Clip::mjpegAvi:
        return "avi";
    case Clip::wmv:
        return "wmv";
    }
    return "";
}

std::string clipPath(Clip clip) {
    static std::mutex mutex;
    static std::map<Clip, std::string> made;
    {
        // Held for the lookup alone. Making an MKV or MOV clip calls clipPath again for the MP4,
        // and this mutex cannot be locked twice by one thread, so keeping it through makeClip
        // would deadlock.
        std::lock_guard<std::mutex> lock(mutex);
        auto found = made.find(clip);
        if (found != made.end())
            return found->second;
    }
    const std::string path = makeClip(clip);
    std::lock_guard<std::mutex> lock(mutex);
    // A failure is kept as well: the empty path is returned from then on and ffmpeg is not tried
    // again.
    made[clip] = path;
    return path;
}

std::string sessionSoundPath() {
    static const std::string path = testsupport::makeFixture(
        "session.wav",
        testsupport::toneGraph(44100, 2, kSessionSoundSeconds, kSessionToneHz, kSessionToneHz),
        {"-c:a", "pcm_s16le"});
    return path;
}

// Finds where the sound begins and ends, in seconds, from the left channel of interleaved stereo.
// The threshold is a tenth of the peak, so neither the level nor faint coding noise around the
// tone matters. Complete silence returns the span as it was constructed.
SoundSpan soundSpan(const DecodedSound& sound) {
    SoundSpan span;
    float peak = 0.0f;
    for (std::size_t i = 0; i < sound.samples.size(); i += 2)
        peak = std::max(peak, std::fabs(sound.samples[i]));
    if (peak <= 0.0f)
        return span;
    for (std::size_t i = 0; i < sound.samples.size(); i += 2) {
        if (std::fabs(sound.samples[i]) > 0.1f * peak) {
            // i counts single values and i / 2 the sample pairs: i = 88200 at 44100 Hz is pair
            // 44100, so 1.0 second.
            const double at = static_cast<double>(i / 2) / sound.rate;
            if (span.start < 0)
                span.start = at;
            span.end = at;
        }
    }
    return span;
}

// The function points back into this log, which must therefore outlive the job. Both lists grow
// under one lock, so equal indices belong to the same report.
VideoJobCallback CJobLog::callback() {
    return [this](double value, TypeVideoPlayerError code) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back({value, code});
        m_threads.push_back(std::this_thread::get_id());
    };
}

// Returns a copy made under the lock, so the caller can read it while a job is still reporting.
std::vector<CJobLog::Report> CJobLog::reports() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reports;
}

std::vector<std::thread::id> CJobLog::threads() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads;
}

// Returns an empty string for a good list, otherwise a text naming the first broken rule. Progress
// may stand still but not fall, and just the last report may be final: 0.0, 0.5, then 1.0 with
// kVideoPlayerDone passes, while 0.5 followed by 0.25 does not.
std::string checkReportOrder(const std::vector<CJobLog::Report>& reports) {
    if (reports.empty())
        return "no report";
    double previous = 0.0;
    for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
        const CJobLog::Report& report = reports[i];
        std::ostringstream where;
        where << "report " << i << " (" << report.value << ", " << report.code << ")";
        if (report.code != kVideoPlayerOk)
            return where.str() + " is final before the last";
        // Written as a negated condition so that a NaN, which fails each comparison, is reported
        // too.
        if (!(report.value >= previous && report.value <= 0.9999))
            return where.str() + " falls or leaves [0, 0.9999]";
        previous = report.value;
    }
    const CJobLog::Report& last = reports.back();
    if (last.code == kVideoPlayerOk)
        return "the last report is progress";
    // Done must come with exactly 1.0, and an error code with a negative value.
    if (last.code == kVideoPlayerDone ? last.value != 1.0 : !(last.value < 0))
        return "the final report's value " + std::to_string(last.value) + " does not fit its code";
    return {};
}

// A file that cannot be opened gives an empty string, the same as an empty file, so callers
// compare with bytes they know.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Lists what lies directly in the folder apart from the given names, which is how tests find
// forgotten helper files. A folder that cannot be opened yields an empty list, not an exception.
std::vector<std::string> otherFiles(const std::string& folder,
                                    const std::vector<std::string>& names) {
    std::vector<std::string> others;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (std::find(names.begin(), names.end(), name) == names.end())
            others.push_back(name);
    }
    return others;
}

} // namespace videotest
