#pragma once

// Measurements shared by the effect tests.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace dsptest {

inline constexpr double kRate = 44100.0;

using Stereo = std::vector<float>; // interleaved

inline Stereo sine(double hz, double amplitude, int frames, double rate = kRate) {
    Stereo out(2 * frames);
    for (int i = 0; i < frames; ++i) {
        const auto v =
            static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate));
        out[2 * i] = out[2 * i + 1] = v;
    }
    return out;
}

inline Stereo whiteNoise(double amplitude, int frames, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    Stereo out(2 * frames);
    for (float& v : out) {
        v = static_cast<float>(amplitude) * uniform(random);
    }
    return out;
}

inline Stereo impulse(int frames, int at = 0, int channel = 0) {
    Stereo out(2 * frames, 0.0f);
    out[2 * at + channel] = 1.0f;
    return out;
}

// Runs a unit over the signal in blocks of the given size.
template <typename Unit> void run(Unit& unit, Stereo& signal, int block = 1000) {
    const int frames = static_cast<int>(signal.size() / 2);
    for (int start = 0; start < frames; start += block) {
        unit.process(signal.data() + 2 * start, std::min(block, frames - start));
    }
}

inline std::vector<double> channel(const Stereo& s, int which, int from = 0, int to = -1) {
    const int frames = static_cast<int>(s.size() / 2);
    if (to < 0) {
        to = frames;
    }
    std::vector<double> out;
    for (int i = from; i < to; ++i) {
        out.push_back(s[2 * i + which]);
    }
    return out;
}

inline double rms(const std::vector<double>& x) {
    double sum = 0.0;
    for (double v : x) {
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(x.size()));
}

inline double toDb(double ratio) {
    return 20.0 * std::log10(ratio);
}

// Amplitude of one frequency in a signal, through a Hann window.
inline double toneAmplitude(const std::vector<double>& x, double hz, double rate = kRate) {
    std::complex<double> sum = 0.0;
    double weights = 0.0;
    const auto n = static_cast<double>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / n);
        sum += w * x[i] *
               std::polar(1.0, -2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
        weights += w;
    }
    return 2.0 * std::abs(sum) / weights;
}

// Steady-state gain in dB of a freshly prepared unit for a sine of the given frequency.
template <typename Unit> double gainDbAt(Unit unit, double hz, int channelIndex = 0) {
    unit.reset();
    const int settle = static_cast<int>(kRate * std::max(0.1, 8.0 / hz));
    const int window = static_cast<int>(kRate * std::max(0.2, 40.0 / hz));
    Stereo s = sine(hz, 0.5, settle + window);
    run(unit, s, 512);
    return toDb(toneAmplitude(channel(s, channelIndex, settle), hz) / 0.5);
}

// Largest jump between neighbouring samples of one channel.
inline double largestStep(const Stereo& s, int which, int from, int to) {
    double largest = 0.0;
    for (int i = std::max(from, 1); i < to; ++i) {
        largest = std::max(largest, std::abs(double(s[2 * i + which]) - s[2 * (i - 1) + which]));
    }
    return largest;
}

// Reverberation time from the backward-integrated energy of an impulse response,
// timed from -5 to -35 dB and extended to 60 dB.
inline double decayTimeMs(const std::vector<double>& response, double rate = kRate) {
    std::vector<double> remaining(response.size());
    double sum = 0.0;
    for (std::size_t i = response.size(); i-- > 0;) {
        sum += response[i] * response[i];
        remaining[i] = sum;
    }
    auto crossing = [&](double db) {
        const double level = remaining[0] * std::pow(10.0, db / 10.0);
        for (std::size_t i = 0; i < remaining.size(); ++i) {
            if (remaining[i] < level) {
                return static_cast<double>(i);
            }
        }
        return static_cast<double>(remaining.size());
    };
    return (crossing(-35.0) - crossing(-5.0)) * 2.0 * 1000.0 / rate;
}

} // namespace dsptest
