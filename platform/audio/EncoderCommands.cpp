#include "platform/audio/EncoderCommands.h"

#include "platform/audio/PipeEncoder.h"

#include <vorbis/vorbisenc.h>

namespace platform::audio {

std::string formatKilohertz(unsigned rate) {
    std::string text = std::to_string(rate / 1000);
    unsigned fraction = rate % 1000;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 3 - digits.size(), '0');
        while (digits.back() == '0')
            digits.pop_back();
        text += "." + digits;
    }
    return text;
}

std::vector<std::string> mp3EncoderArguments(unsigned rate, unsigned channels, int kbps,
                                             const std::string& outputPath) {
    std::vector<std::string> args = {"lame",       "-r", "-s", formatKilohertz(rate),
                                     "--bitwidth", "16", "-b", std::to_string(kbps)};
    if (channels == 1) {
        // Raw input is read as stereo unless the mode says mono.
        args.push_back("-m");
        args.push_back("m");
    }
    args.push_back("-");
    args.push_back(outputPath);
    return args;
}

std::string oggEncoderProgram() {
    return isProgramOnPath("oggenc2") ? "oggenc2" : "oggenc";
}

std::vector<std::string> oggEncoderArguments(unsigned rate, unsigned channels, int kbps,
                                             const std::string& outputPath) {
    return {oggEncoderProgram(),
            "-r",
            "-R",
            std::to_string(rate),
            "-C",
            std::to_string(channels),
            "-b",
            std::to_string(kbps),
            "-o",
            outputPath,
            "-"};
}

bool vorbisAcceptsBitrate(unsigned rate, unsigned channels, int kbps) {
    vorbis_info info;
    vorbis_info_init(&info);
    int result = vorbis_encode_setup_managed(&info, static_cast<long>(channels),
                                             static_cast<long>(rate), -1, kbps * 1000L, -1);
    vorbis_info_clear(&info);
    return result == 0;
}

} // namespace platform::audio
