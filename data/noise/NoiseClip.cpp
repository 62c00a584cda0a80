#include "data/noise/NoiseClip.h"

#include "data/noise/Fft.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <stdexcept>
#include <system_error>

namespace data::noise {
namespace {

constexpr double kMaxCorrelation = 0.01;
constexpr int kMaxPhaseDraws = 1000;

double correlation(const std::vector<double>& weights, const std::vector<double>& left,
                   const std::vector<double>& right) {
    double sum = 0.0;
    double total = 0.0;
    for (std::size_t k = 0; k < weights.size(); ++k) {
        sum += weights[k] * std::cos(left[k] - right[k]);
        total += weights[k];
    }
    return total > 0.0 ? sum / total : 0.0;
}

} // namespace

std::string noiseClipName(NoiseColour colour) {
    switch (colour) {
    case NoiseColour::White:
        return "White";
    case NoiseColour::Pink:
        return "Pink";
    case NoiseColour::Brown:
        return "Brown";
    case NoiseColour::Smooth:
        return "Smooth";
    }
    return {};
}

double noisePowerDensity(NoiseColour colour, double hz) {
    if (hz < kNoiseBandLowHz || hz > kNoiseBandHighHz) {
        return 0.0;
    }
    switch (colour) {
    case NoiseColour::White:
        return 1.0;
    case NoiseColour::Pink:
        return 1.0 / hz;
    case NoiseColour::Brown:
        return 1.0 / (hz * hz);
    case NoiseColour::Smooth:
        return 1.0 / (1.0 + std::pow(hz / kSmoothKneeHz, 3.0));
    }
    return 0.0;
}

NoiseClip makeNoiseClip(NoiseColour colour, int frameBits, double sampleRate, std::uint64_t seed) {
    const std::size_t frames = std::size_t{1} << frameBits;
    const std::size_t bins = frames / 2; // 1 .. bins - 1 carry signal; 0 and Nyquist do not
    std::vector<double> power(bins, 0.0);
    for (std::size_t k = 1; k < bins; ++k) {
        power[k] = noisePowerDensity(colour, static_cast<double>(k) * sampleRate /
                                                 static_cast<double>(frames));
    }

    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> anyPhase(0.0, 2.0 * std::numbers::pi);
    auto draw = [&] {
        std::vector<double> phases(bins);
        for (double& phase : phases) {
            phase = anyPhase(random);
        }
        return phases;
    };
    const std::vector<double> leftPhases = draw();
    std::vector<double> rightPhases = draw();
    int draws = 1;
    while (std::abs(correlation(power, leftPhases, rightPhases)) >= kMaxCorrelation) {
        if (++draws > kMaxPhaseDraws) {
            throw std::runtime_error("no uncorrelated phases found for " + noiseClipName(colour));
        }
        rightPhases = draw();
    }

    // Both channels in one inverse transform: left as the real part, right as the
    // imaginary part of a signal whose spectrum is left + j right.
    std::vector<std::complex<double>> spectrum(frames, 0.0);
    for (std::size_t k = 1; k < bins; ++k) {
        const double magnitude = std::sqrt(power[k]);
        const std::complex<double> left = std::polar(magnitude, leftPhases[k]);
        const std::complex<double> right = std::polar(magnitude, rightPhases[k]);
        const std::complex<double> j(0.0, 1.0);
        spectrum[k] = left + j * right;
        spectrum[frames - k] = std::conj(left) + j * std::conj(right);
    }
    fft(spectrum, true);

    double leftEnergy = 0.0;
    double rightEnergy = 0.0;
    double product = 0.0;
    for (const std::complex<double>& value : spectrum) {
        leftEnergy += value.real() * value.real();
        rightEnergy += value.imag() * value.imag();
        product += value.real() * value.imag();
    }
    const double n = static_cast<double>(frames);
    const double target = std::pow(10.0, kNoiseRmsDbfs / 20.0);
    const double leftScale = target / std::sqrt(leftEnergy / n);
    const double rightScale = target / std::sqrt(rightEnergy / n);

    NoiseClip clip;
    clip.sampleRate = sampleRate;
    clip.correlation = product / std::sqrt(leftEnergy * rightEnergy);
    clip.samples.resize(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        clip.samples[2 * i] = static_cast<float>(spectrum[i].real() * leftScale);
        clip.samples[2 * i + 1] = static_cast<float>(spectrum[i].imag() * rightScale);
    }
    const float peak =
        *std::max_element(clip.samples.begin(), clip.samples.end(),
                          [](float a, float b) { return std::abs(a) < std::abs(b); });
    if (std::abs(peak) >= 1.0f) {
        throw std::runtime_error(noiseClipName(colour) + " noise would clip");
    }
    return clip;
}

bool writeWavFile(const std::filesystem::path& path, const NoiseClip& clip, std::string& error) {
    std::filesystem::path partial = path;
    partial += ".part";
    SF_INFO info{};
    info.samplerate = static_cast<int>(clip.sampleRate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(partial.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        error = "cannot create " + partial.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    const auto frames = static_cast<sf_count_t>(clip.samples.size() / 2);
    const bool written = sf_writef_float(file, clip.samples.data(), frames) == frames;
    if (!written) {
        error = "cannot write " + partial.string() + ": " + sf_strerror(file);
    }
    if (sf_close(file) != 0 && written) {
        error = "cannot close " + partial.string();
        return false;
    }
    if (!written) {
        return false;
    }
    std::error_code failure;
    std::filesystem::rename(partial, path, failure);
    if (failure) {
        error = "cannot rename " + partial.string() + ": " + failure.message();
        return false;
    }
    return true;
}

} // namespace data::noise
