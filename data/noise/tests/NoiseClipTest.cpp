#include "data/noise/NoiseClip.h"
#include "data/noise/Fft.h"

#include "testsupport/AudioFiles.h"
#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace data::noise;

namespace {

using testsupport::rms;

constexpr std::size_t kClipFrames = std::size_t{1} << 20;
constexpr double kRate = 44100.0;

struct Channels {
    std::vector<double> left;
    std::vector<double> right;
};

Channels split(const std::vector<float>& interleaved) {
    Channels c;
    for (std::size_t i = 0; i + 1 < interleaved.size(); i += 2) {
        c.left.push_back(interleaved[i]);
        c.right.push_back(interleaved[i + 1]);
    }
    return c;
}

Channels readWav(const std::string& path) {
    const testsupport::SoundFile file = testsupport::readSoundFile(path);
    EXPECT_TRUE(file.opened) << path;
    EXPECT_EQ(file.channels, 2);
    EXPECT_EQ(file.rate, 44100);
    EXPECT_EQ(file.samples.size(), static_cast<std::size_t>(2 * file.frames));
    return split(file.samples);
}

// Decodes with ffmpeg, as a player other than ours would.
Channels decodeOgg(const std::string& path) {
    const std::string command =
        "ffmpeg -v error -i '" + path + "' -f f32le -acodec pcm_f32le -ac 2 -ar 44100 -";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (pipe == nullptr) {
        return {};
    }
    std::vector<float> samples;
    float buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, sizeof(float), 4096, pipe)) > 0) {
        samples.insert(samples.end(), buffer, buffer + got);
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return split(samples);
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    double product = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        product += a[i] * b[i];
    }
    return product / (rms(a) * rms(b) * static_cast<double>(a.size()));
}

// Averaged power per bin over Hann-windowed half-overlapping segments.
std::vector<double> welch(const std::vector<double>& x, std::size_t segment) {
    std::vector<double> density(segment / 2, 0.0);
    int count = 0;
    for (std::size_t start = 0; start + segment <= x.size(); start += segment / 2, ++count) {
        std::vector<std::complex<double>> values(segment);
        for (std::size_t i = 0; i < segment; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                                  static_cast<double>(segment));
            values[i] = w * x[start + i];
        }
        fft(values, false);
        for (std::size_t k = 0; k < segment / 2; ++k) {
            density[k] += std::norm(values[k]);
        }
    }
    for (double& d : density) {
        d /= count;
    }
    return density;
}

// Least-squares slope, in dB per octave, of the mean power density of the octave bands
// between the two frequencies.
double slopeDbPerOctave(const std::vector<double>& density, double binHz, double fromHz,
                        double toHz) {
    std::vector<double> octaves;
    std::vector<double> levels;
    for (double low = fromHz; low * 2.0 <= toHz * 1.001; low *= 2.0) {
        double sum = 0.0;
        int bins = 0;
        for (std::size_t k = 1; k < density.size(); ++k) {
            const double hz = static_cast<double>(k) * binHz;
            if (hz >= low && hz < 2.0 * low) {
                sum += density[k];
                ++bins;
            }
        }
        octaves.push_back(std::log2(low));
        levels.push_back(10.0 * std::log10(sum / bins));
    }
    const double n = static_cast<double>(octaves.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < octaves.size(); ++i) {
        sx += octaves[i];
        sy += levels[i];
        sxx += octaves[i] * octaves[i];
        sxy += octaves[i] * levels[i];
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// The jump from the last sample back to the first, against the clip's own steps.
double seamRatio(const std::vector<double>& x) {
    std::vector<double> steps;
    for (std::size_t i = 1; i < x.size(); ++i) {
        steps.push_back(x[i] - x[i - 1]);
    }
    return std::abs(x.front() - x.back()) / rms(steps);
}

struct SlopeBand {
    double fromHz;
    double toHz;
    double dbPerOctave;
};

SlopeBand expectedSlope(NoiseColour colour) {
    switch (colour) {
    case NoiseColour::White:
        return {50.0, 6400.0, 0.0};
    case NoiseColour::Pink:
        return {50.0, 6400.0, -3.0};
    case NoiseColour::Brown:
        return {50.0, 6400.0, -6.0};
    case NoiseColour::Smooth:
        return {500.0, 8000.0, -9.0};
    }
    return {};
}

class NoiseClips : public testing::TestWithParam<NoiseColour> {};

std::string colourName(const testing::TestParamInfo<NoiseColour>& info) {
    return noiseClipName(info.param);
}

void expectLevelSeamAndIndependence(const Channels& clip) {
    ASSERT_EQ(clip.left.size(), kClipFrames);
    for (const std::vector<double>* channel : {&clip.left, &clip.right}) {
        EXPECT_NEAR(20.0 * std::log10(rms(*channel)), -20.0, 0.2);
        EXPECT_LT(*std::max_element(channel->begin(), channel->end()), 0.9);
        EXPECT_GT(*std::min_element(channel->begin(), channel->end()), -0.9);
        // Gaussian steps exceed 4 sigma once in 16000: the seam is an ordinary step.
        EXPECT_LT(seamRatio(*channel), 4.0);
    }
    EXPECT_LT(std::abs(correlation(clip.left, clip.right)), 0.05);
}

TEST_P(NoiseClips, GeneratedClipHasTheExactSpectrumInEveryBin) {
    const NoiseColour colour = GetParam();
    const Channels clip =
        readWav(std::string(ORVEN_NOISE_WAV_DIR) + "/" + noiseClipName(colour) + ".wav");
    expectLevelSeamAndIndependence(clip);
    for (const std::vector<double>* channel : {&clip.left, &clip.right}) {
        std::vector<std::complex<double>> spectrum(channel->begin(), channel->end());
        fft(spectrum, false);
        const double binHz = kRate / static_cast<double>(kClipFrames);
        // Power of each bin over the colour's law: one constant inside the band.
        std::vector<double> ratios;
        double largestOutside = 0.0;
        double strongest = 0.0;
        for (std::size_t k = 1; k < kClipFrames / 2; ++k) {
            const double law = noisePowerDensity(colour, static_cast<double>(k) * binHz);
            const double power = std::norm(spectrum[k]);
            strongest = std::max(strongest, power);
            if (law > 0.0) {
                ratios.push_back(10.0 * std::log10(power / law));
            } else {
                largestOutside = std::max(largestOutside, power);
            }
        }
        std::sort(ratios.begin(), ratios.end());
        const double median = ratios[ratios.size() / 2];
        EXPECT_NEAR(ratios.front(), median, 0.1);
        EXPECT_NEAR(ratios.back(), median, 0.1);
        EXPECT_LT(10.0 * std::log10(largestOutside / strongest), -100.0);

        const SlopeBand band = expectedSlope(colour);
        std::vector<double> density(kClipFrames / 2);
        for (std::size_t k = 0; k < density.size(); ++k) {
            density[k] = std::norm(spectrum[k]);
        }
        EXPECT_NEAR(slopeDbPerOctave(density, binHz, band.fromHz, band.toHz), band.dbPerOctave,
                    0.1);
    }
}

TEST_P(NoiseClips, EncodedClipKeepsSlopeLevelLoopAndIndependence) {
    const NoiseColour colour = GetParam();
    const Channels clip =
        decodeOgg(std::string(ORVEN_NOISE_STAGE_DIR) + "/" + noiseClipName(colour) + ".ogg");
    expectLevelSeamAndIndependence(clip);
    const SlopeBand band = expectedSlope(colour);
    constexpr std::size_t kSegment = 16384;
    for (const std::vector<double>* channel : {&clip.left, &clip.right}) {
        EXPECT_NEAR(
            slopeDbPerOctave(welch(*channel, kSegment), kRate / kSegment, band.fromHz, band.toHz),
            band.dbPerOctave, 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Colours, NoiseClips, testing::ValuesIn(kNoiseColours), colourName);

TEST(NoiseClip, SmoothIsGentlerThanBrownAboveItsKnee) {
    // Flat below the knee, then 9 dB per octave down: 3 dB more per octave than brown.
    EXPECT_NEAR(10.0 * std::log10(noisePowerDensity(NoiseColour::Smooth, 20.0) /
                                  noisePowerDensity(NoiseColour::Smooth, 60.0)),
                0.0, 0.3);
    EXPECT_NEAR(10.0 * std::log10(noisePowerDensity(NoiseColour::Smooth, 4000.0) /
                                  noisePowerDensity(NoiseColour::Smooth, 2000.0)),
                -9.0, 0.05);
}

TEST(NoiseClip, ShortClipLoopsAndKeepsChannelsApart) {
    const NoiseClip clip = makeNoiseClip(NoiseColour::Brown, 16, kRate, 42);
    const Channels c = split(clip.samples);
    ASSERT_EQ(c.left.size(), std::size_t{1} << 16);
    EXPECT_LT(std::abs(clip.correlation), 0.05);
    EXPECT_NEAR(clip.correlation, correlation(c.left, c.right), 1e-6);
    EXPECT_LT(seamRatio(c.left), 4.0);
    EXPECT_NE(c.left, c.right);
}

TEST(Fft, MatchesTheDefinitionAndInvertsExactly) {
    std::mt19937 random(5);
    std::normal_distribution<double> normal;
    std::vector<std::complex<double>> values(64);
    for (auto& v : values) {
        v = {normal(random), normal(random)};
    }
    std::vector<std::complex<double>> transformed = values;
    fft(transformed, false);
    for (std::size_t k = 0; k < values.size(); ++k) {
        std::complex<double> sum = 0.0;
        for (std::size_t n = 0; n < values.size(); ++n) {
            sum += values[n] * std::polar(1.0, -2.0 * std::numbers::pi * double(k * n) / 64.0);
        }
        EXPECT_LT(std::abs(sum - transformed[k]), 1e-9);
    }
    fft(transformed, true);
    for (std::size_t n = 0; n < values.size(); ++n) {
        EXPECT_LT(std::abs(transformed[n] / 64.0 - values[n]), 1e-12);
    }
    std::vector<std::complex<double>> odd(48);
    EXPECT_THROW(fft(odd, false), std::invalid_argument);
}

} // namespace
