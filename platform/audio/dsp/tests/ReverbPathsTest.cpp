#include "platform/audio/dsp/Reverb.h"

#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace platform::audio::dsp;
using namespace testsupport;

namespace {

struct PathCase {
    const char* name;
    double rate;
    ReverbParams first;
    std::optional<ReverbParams> second; // set at changeFrame, inside a block
    int block;
    int changeFrame;
};

std::vector<std::uint32_t> render(const PathCase& c, Reverb::Path path) {
    Reverb reverb;
    reverb.prepare(c.rate);
    reverb.setParameters(c.first);
    Stereo signal = whiteNoise(0.5, static_cast<int>(0.8 * c.rate));
    // A silent stretch, so that the tail alone is compared too: long enough for the
    // shortest tail to die away to zeros, negative ones among them.
    signal.resize(signal.size() + static_cast<std::size_t>(1.2 * c.rate) * 2, 0.0f);
    runWithChange(reverb, signal, c.block, c.second, c.changeFrame, path);
    return bitsOf(signal);
}

const PathCase kPathCases[] = {
    {"defaults", 44100.0, {}, std::nullopt, 1000, 0},
    {"short dark tail, odd blocks", 44100.0, {-6.0, -3.0, 300.0, 0.05}, std::nullopt, 37, 0},
    {"time and ratio glide mid-block",
     48000.0,
     {0.0, -1.0, 3000.0, 0.999},
     ReverbParams{-12.0, -20.0, 120.0, 0.2},
     4096,
     20011},
    {"gain and mix glide mid-block",
     44100.0,
     {-30.0, -96.0, 1500.0, 0.5},
     ReverbParams{0.0, 0.0, 1500.0, 0.5},
     500,
     12345},
    {"shortest time at a low rate", 22050.0, {0.0, 0.0, 0.001, 0.001}, std::nullopt, 31, 0},
    // The diffusers are shorter than a run: eight frames side by side read what the frames
    // before them wrote.
    {"8 kHz in odd blocks, the mix alone glides",
     8000.0,
     {-3.0, -40.0, 800.0, 0.3},
     ReverbParams{-3.0, -2.0, 800.0, 0.3},
     45,
     4001},
    // Two diffusers are shorter than eight frames.
    {"4 kHz, the input gain alone glides",
     4000.0,
     {-20.0, 0.0, 1500.0, 0.5},
     ReverbParams{0.0, 0.0, 1500.0, 0.5},
     64,
     2003},
};

class ReverbPaths : public testing::TestWithParam<PathCase> {};

TEST_P(ReverbPaths, WidestGivesTheScalarBits) {
#if defined(__x86_64__)
    if (!__builtin_cpu_supports("avx2")) {
        GTEST_SKIP() << "the widest path needs AVX2";
    }
#else
    GTEST_SKIP() << "the widest path is built only on x86-64";
#endif
    const PathCase& c = GetParam();
    const std::vector<std::uint32_t> scalar = render(c, Reverb::Path::Scalar);
    const std::vector<std::uint32_t> lines = render(c, Reverb::Path::Widest);
    ASSERT_EQ(scalar.size(), lines.size());
    std::size_t differing = 0;
    std::size_t first = scalar.size();
    for (std::size_t i = 0; i < scalar.size(); ++i) {
        if (scalar[i] != lines[i]) {
            first = std::min(first, i);
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0u) << "first at sample " << first;
    // The reverb did something: the output is not the dry noise nor silence throughout.
    std::size_t nonZeroTail = 0;
    for (std::size_t i = static_cast<std::size_t>(0.8 * c.rate) * 2 + 2000; i < scalar.size();
         ++i) {
        nonZeroTail += (scalar[i] & 0x7fffffffu) != 0 ? 1 : 0;
    }
    if (c.first.reverbTimeMs > 1.0) {
        EXPECT_GT(nonZeroTail, 1000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReverbPaths, testing::ValuesIn(kPathCases),
                         [](const testing::TestParamInfo<PathCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

} // namespace
