/*
 * Turns what ffprobe and ffmpeg report about a media file into plain values that a test can
 * compare. The stream list comes from key=value lines, the picture hashes from framemd5 lines, and
 * the sound by way of a temporary WAV file that is read back and then removed. The three calls do
 * not depend on one another and may come in any order.
 */
#include "testsupport/MediaProbe.h"

#include "testsupport/AudioFiles.h"
#include "testsupport/Programs.h"

#include <atomic>
#include <filesystem>
#include <sstream>

namespace testsupport {

namespace {

double parseSeconds(const std::string& text) {
    // "4.000000" or a tag's "00:00:04.023000000".
    if (text.empty() || text.rfind("N/A", 0) == 0)
        return 0.0;
    double seconds = 0.0;
    std::istringstream parts(text);
    // Each colon multiplies what came before by 60: "00:01:30" goes 0, 1, 90. A text without
    // colons is a plain number of seconds.
    for (std::string part; std::getline(parts, part, ':');)
        seconds = seconds * 60.0 + std::stod(part);
    return seconds;
}

} // namespace

ProbedStreams probeStreams(const std::string& path) {
    ProbedStreams probed;
    for (const auto& [key, value] :
         keyValueLines("ffprobe -v error -show_entries stream=index,codec_type,codec_name,duration:"
                       "stream_tags=DURATION -of default=nw=1 '" +
                       path + "'")) {
        // An index line opens a new stream, and the keys after it fill the last entry. The three
        // vectors grow together here, so they keep the same length.
        if (key == "index") {
            probed.types.emplace_back();
            probed.codecs.emplace_back();
            probed.seconds.push_back(0.0);
        } else if (probed.types.empty()) {
            continue;
        } else if (key == "codec_type") {
            probed.types.back() = value;
        } else if (key == "codec_name") {
            probed.codecs.back() = value;
        } else if ((key == "duration" || key == "TAG:DURATION") && probed.seconds.back() == 0) {
            // The first length other than zero stays: a duration of "N/A" parses as 0 and leaves
            // room for the DURATION tag.
            probed.seconds.back() = parseSeconds(value);
        }
    }
    return probed;
}

std::vector<std::string> pictureHashes(const std::string& path) {
    std::istringstream lines(commandOutput("ffmpeg -nostdin -v error -i '" + path +
                                           "' -map 0:v:0 -fps_mode passthrough -f framemd5 -"));
    std::vector<std::string> hashes;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // The hash is the last comma-separated field, with blanks in front of it.
        const auto comma = line.rfind(',');
        std::string hash = line.substr(comma == std::string::npos ? 0 : comma + 1);
        hash.erase(0, hash.find_first_not_of(' '));
        hashes.push_back(hash);
    }
    return hashes;
}

DecodedSound decodeSound(const std::string& path) {
    static std::atomic<int> counter{0};
    // The atomic counter gives every call its own file name, even when threads decode at the same
    // time.
    const std::string wav = fixturePath("decoded-" + std::to_string(++counter) + ".wav");
    DecodedSound sound;
    if (runProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", path, "-map", "0:a:0", "-ac",
                    "2", "-c:a", "pcm_f32le", wav}) != 0)
        return sound;
    const SoundFile file = readSoundFile(wav);
    std::filesystem::remove(wav);
    sound.rate = file.rate;
    sound.samples = file.samples;
    return sound;
}

} // namespace testsupport
