// Without libFuzzer: every corpus file, each of its truncations and a fixed series of
// byte changes go through the same entry point.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/ModelFuzz.h"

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
        for (std::size_t size = 0; size <= bytes.size(); ++size, ++inputs)
            fuzzModelInput(bytes.data(), size);
        for (int round = 0; round < 2000 && bytes.size() > 1; ++round, ++inputs) {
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
