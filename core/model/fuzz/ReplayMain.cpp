// Without libFuzzer: every corpus file, each of its truncations and a fixed series of
// byte changes go through the same entry point.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/ModelFuzz.h"

namespace {

// Reading a music segment composes its first piece before reading over it (some 5 ms under
// the sanitizers, twice for a preset), so a music preset is cut at every size of its header
// and then at a sample of sizes, and changed fewer times.
bool isMusicPreset(const std::vector<std::uint8_t>& bytes) {
    return !bytes.empty() && (bytes[0] & 1) != 0 && (bytes[0] >> 1) % 7 == 1;
}

constexpr std::size_t kMusicHeaderBytes = 64;
constexpr std::size_t kMusicCuts = 256;
constexpr int kMusicRounds = 200;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER\n", argv[0]);
        return 2;
    }
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
        const bool music = isMusicPreset(bytes);
        const std::size_t stride = music ? 1 + bytes.size() / kMusicCuts : 1;
        for (std::size_t size = 0; size <= bytes.size(); ++inputs) {
            fuzzModelInput(bytes.data(), size);
            size += music && size < kMusicHeaderBytes ? 1 : stride;
        }
        const int rounds = music ? kMusicRounds : 2000;
        for (int round = 0; round < rounds && bytes.size() > 1; ++round, ++inputs) {
            std::vector<std::uint8_t> changed = bytes;
            for (int k = 0; k < 1 + static_cast<int>(next() % 4); ++k) {
                std::size_t at = 1 + next() % (changed.size() - 1);
                changed[at] = static_cast<std::uint8_t>(next() % 3 == 0 ? 0xFF : next());
            }
            fuzzModelInput(changed.data(), changed.size());
        }
    }
    std::printf("%d inputs\n", inputs);
    return inputs > 0 ? 0 : 1;
}
