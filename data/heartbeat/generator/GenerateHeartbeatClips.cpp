// Writes the two heartbeat clips as WAV files into the folder given on the command line.

#include "data/heartbeat/HeartbeatClip.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: orven-heartbeat-clips OUTPUT_FOLDER\n";
        return 2;
    }
    using namespace data::heartbeat;
    const std::filesystem::path folder = argv[1];
    try {
        std::filesystem::create_directories(folder);
        for (HeartSound sound : {HeartSound::Lub, HeartSound::Dub}) {
            std::string error;
            if (!writeWavFile(folder / heartbeatClipName(sound), makeHeartbeatClip(sound, 44100.0),
                              44100.0, error)) {
                std::cerr << error << '\n';
                return 1;
            }
        }
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << '\n';
        return 1;
    }
    return 0;
}
