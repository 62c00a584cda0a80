#pragma once

#include <string>
#include <vector>

// Argument vectors of the command-line encoders, which read headerless 16-bit little-endian
// samples from their standard input.
namespace platform::audio {

// A rate in kHz written exactly: 11025 -> "11.025", 22050 -> "22.05", 48000 -> "48".
std::string formatKilohertz(unsigned rate);

std::vector<std::string> mp3EncoderArguments(unsigned rate, unsigned channels, int kbps,
                                             const std::string& outputPath);
// The Ogg Vorbis encoder: "oggenc2" when it is installed, else "oggenc".
std::string oggEncoderProgram();
std::vector<std::string> oggEncoderArguments(unsigned rate, unsigned channels, int kbps,
                                             const std::string& outputPath);

// Whether the Vorbis encoder takes this bitrate at this rate and channel count (it refuses,
// for example, 192 kbps at 22050 Hz stereo).
bool vorbisAcceptsBitrate(unsigned rate, unsigned channels, int kbps);

} // namespace platform::audio
