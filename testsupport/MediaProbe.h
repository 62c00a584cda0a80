#pragma once

#include <string>
#include <vector>

// What ffprobe and ffmpeg read back of a media file: its streams, the hashes of its decoded
// pictures and its decoded sound.
namespace testsupport {

struct ProbedStreams {
    std::vector<std::string> types;  // "video", "audio" in the file's order
    std::vector<std::string> codecs; // codec names in the same order
    std::vector<double> seconds;     // each stream's length, 0 when the file tells none
};
ProbedStreams probeStreams(const std::string& path);

// The hashes of the decoded pictures of the first video stream, in order.
std::vector<std::string> pictureHashes(const std::string& path);

// The first sound stream decoded to stereo floats at its own rate.
struct DecodedSound {
    int rate = 0;
    std::vector<float> samples; // interleaved stereo
    double seconds() const { return rate ? samples.size() / 2.0 / rate : 0.0; }
};
DecodedSound decodeSound(const std::string& path);

} // namespace testsupport
