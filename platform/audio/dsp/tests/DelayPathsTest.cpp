#include "platform/audio/dsp/Chorus.h"
#include "platform/audio/dsp/Echo.h"

#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace platform::audio::dsp;
using namespace testsupport;

namespace {

template <typename Params> struct PathCase {
    const char* name;
    double rate;
    Params first;
    std::optional<Params> second; // set at changeFrame, inside a block
    int block;
    int changeFrame;
};

// White noise then a silent stretch, so that the repeats alone are compared too. The
// silence is negative zeros: the signs of zeros the units give are compared as well.
Stereo noiseThenSilence(double rate) {
    Stereo signal = whiteNoise(0.5, static_cast<int>(0.8 * rate));
    signal.resize(signal.size() + static_cast<std::size_t>(0.6 * rate) * 2, -0.0f);
    return signal;
}

template <typename Unit, typename Params>
std::vector<std::uint32_t> render(const PathCase<Params>& c, typename Unit::Path path) {
    Unit unit;
    unit.prepare(c.rate);
    unit.setParameters(c.first);
    Stereo signal = noiseThenSilence(c.rate);
    runWithChange(unit, signal, c.block, c.second, c.changeFrame, path);
    return bitsOf(signal);
}

template <typename Unit, typename Params> void expectSameBits(const PathCase<Params>& c) {
    const std::vector<std::uint32_t> scalar = render<Unit>(c, Unit::Path::Scalar);
    const std::vector<std::uint32_t> widest = render<Unit>(c, Unit::Path::Widest);
    ASSERT_EQ(scalar.size(), widest.size());
    std::size_t differing = 0;
    std::size_t first = scalar.size();
    for (std::size_t i = 0; i < scalar.size(); ++i) {
        if (scalar[i] != widest[i]) {
            first = std::min(first, i);
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0u) << "first at sample " << first;
    // The unit did something: the output is not the input.
    const std::vector<std::uint32_t> input = bitsOf(noiseThenSilence(c.rate));
    std::size_t changed = 0;
    for (std::size_t i = 0; i < scalar.size(); ++i) {
        changed += scalar[i] != input[i] ? 1 : 0;
    }
    EXPECT_GT(changed, 1000u);
}

template <typename Params> void PrintTo(const PathCase<Params>& c, std::ostream* os) {
    *os << c.name;
}

template <typename Params>
std::string caseName(const testing::TestParamInfo<PathCase<Params>>& info) {
    std::string name;
    for (const char* p = info.param.name; *p != '\0'; ++p) {
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
}

using EchoCase = PathCase<EchoParams>;

const EchoCase kEchoCases[] = {
    {"pan delay, the lane's delays",
     44100.0,
     {50.0, 50.0, 423.0, 479.0, true},
     std::nullopt,
     20000,
     0},
    {"own sides, odd blocks", 44100.0, {30.0, 80.0, 423.0, 479.0, false}, std::nullopt, 37, 0},
    {"delays change mid-block",
     48000.0,
     {50.0, 60.0, 423.0, 479.0, true},
     EchoParams{50.0, 60.0, 250.0, 700.0, true},
     4096,
     20011},
    {"wet and feedback glide mid-block",
     22050.0,
     {0.0, 0.0, 100.0, 150.0, false},
     EchoParams{100.0, 95.0, 100.0, 150.0, false},
     500,
     12345},
    // The wet gain's ramp is still at negative zero: its first sum turns it positive, which
    // shows in the signs of the silence's zeros.
    {"negative zero wet", 44100.0, {-0.0, 50.0, 423.0, 479.0, true}, std::nullopt, 1000, 0},
    // Shorter than a run: frames read what the run itself wrote.
    {"delays shorter than a run", 8000.0, {50.0, 90.0, 1.0, 3.0, true}, std::nullopt, 512, 0},
    // 31 samples, one short of a run, then a run's 32.
    {"a delay grows to a run mid-block",
     8000.0,
     {50.0, 90.0, 3.875, 300.0, false},
     EchoParams{50.0, 90.0, 4.0, 300.0, false},
     333,
     2001},
};

class EchoPaths : public testing::TestWithParam<EchoCase> {};

TEST_P(EchoPaths, FramesSideBySideGiveTheScalarBits) {
    expectSameBits<Echo>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, EchoPaths, testing::ValuesIn(kEchoCases), caseName<EchoParams>);

using ChorusCase = PathCase<ChorusParams>;

const ChorusCase kChorusCases[] = {
    {"the lane's settings",
     44100.0,
     {50.0, 50.0, 50.0, 1.1, ChorusWaveform::Sine, 20.0, 180.0},
     std::nullopt,
     1000,
     0},
    {"triangle, odd blocks",
     48000.0,
     {30.0, 70.0, -60.0, 4.0, ChorusWaveform::Triangle, 12.0, 90.0},
     std::nullopt,
     37,
     0},
    // Both sides sweep from no delay to two steps' worth, in and out of the side-by-side
    // steps.
    {"full depth, short centre",
     44100.0,
     {50.0, 100.0, 90.0, 10.0, ChorusWaveform::Sine, 0.3, 0.0},
     std::nullopt,
     256,
     0},
    // Every setting glides, and the waveform changes under the remembered oscillator values.
    {"all settings change mid-block",
     22050.0,
     {50.0, 20.0, 50.0, 2.0, ChorusWaveform::Sine, 20.0, 0.0},
     ChorusParams{80.0, 100.0, -50.0, 7.0, ChorusWaveform::Triangle, 1.0, 120.0},
     700,
     9001},
    {"low rate, fast sweep",
     8000.0,
     {50.0, 50.0, 99.0, 10.0, ChorusWaveform::Sine, 20.0, 45.0},
     std::nullopt,
     100,
     0},
};

class ChorusPaths : public testing::TestWithParam<ChorusCase> {};

TEST_P(ChorusPaths, FramesSideBySideGiveTheScalarBits) {
    expectSameBits<Chorus>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, ChorusPaths, testing::ValuesIn(kChorusCases),
                         caseName<ChorusParams>);

} // namespace
