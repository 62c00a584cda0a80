// Writes the four noise clips as WAV files into the folder given on the command line.

#include "data/noise/NoiseClip.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: orven-noise-clips OUTPUT_FOLDER\n";
        return 2;
    }
    using namespace data::noise;
    const std::filesystem::path folder = argv[1];
    try {
        std::filesystem::create_directories(folder);
        // 2^20 frames: 23.8 s at 44.1 kHz. A fixed seed keeps the build reproducible.
        std::uint64_t seed = 0x6f7276656e;
        for (NoiseColour colour : kNoiseColours) {
            const NoiseClip clip = makeNoiseClip(colour, 20, 44100.0, seed++);
            std::string error;
            if (!writeWavFile(folder / (noiseClipName(colour) + ".wav"), clip, error)) {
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
