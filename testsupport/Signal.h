#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Test signals and the measurements the tests take of rendered, decoded or recorded sound:
// levels, envelopes, spectra, tone frequencies and amplitudes.
namespace testsupport {

inline constexpr double kRate = 44100.0;

using Stereo = std::vector<float>; // interleaved

Stereo sine(double hz, double amplitude, int frames, double rate = kRate);
Stereo whiteNoise(double amplitude, int frames, unsigned seed = 7);
Stereo impulse(int frames, int at = 0, int channel = 0);

// One channel of interleaved samples.
std::vector<float> channel(const std::vector<float>& interleaved, unsigned channels,
                           unsigned which);
// One channel of frames [from, to) of stereo samples (to -1: the end).
std::vector<double> stereoChannel(const Stereo& s, int which, int from = 0, int to = -1);
std::vector<float> slice(const std::vector<float>& samples, std::size_t from, std::size_t count);
std::vector<double> withoutMean(std::vector<double> x);

double rms(const std::vector<float>& samples);
double rms(const std::vector<double>& samples);
float peak(const std::vector<float>& samples);
double toDb(double ratio);
// Largest jump between neighbouring frames [from, to) of one channel.
double largestStep(const Stereo& s, int which, int from, int to);
// Largest absolute value of each run of `period` samples.
std::vector<double> envelope(const std::vector<double>& x, std::size_t period);
// Reverberation time from the backward-integrated energy of an impulse response, timed
// from -5 to -35 dB and extended to 60 dB.
double decayTimeMs(const std::vector<double>& response, double rate = kRate);

// Seconds at which notes start in a mono signal: where the level of a 10 ms window rises
// well above the 30 ms before it and above the floor, at most one every 50 ms.
std::vector<double> onsetTimes(const std::vector<float>& mono, double rate = kRate,
                               double floor = 1e-3);

// Frequency of the strongest component (Hann window, zero padding, parabolic refinement).
double peakFrequency(const std::vector<float>& samples, double rate);
// Amplitude of one frequency in a signal, through a Hann window.
double toneAmplitude(const std::vector<double>& x, double hz, double rate = kRate);
// The frequency in [low, high] where a single spectral peak of x is largest (a golden
// section search over toneAmplitude).
double tonePeakFrequency(const std::vector<double>& x, double low, double high,
                         double rate = kRate);
// Amplitude of a sine of the given frequency in the `span` frames centred on `centre` of
// one channel of stereo samples, by a least-squares fit of a sine and a cosine.
double amplitudeNear(const std::vector<float>& interleaved, int which, std::size_t centre,
                     double hz, double rate = kRate, std::size_t span = 100);

// Magnitudes of a Hann-windowed power-of-two frame of one channel of stereo samples.
std::vector<double> magnitudes(const Stereo& stereo, int channel, std::size_t start,
                               std::size_t size);
// Frequency of the strongest magnitude between low and high Hz, refined between neighbours.
double peakBinFrequency(const std::vector<double>& bins, double rate, double low, double high);
double centroid(const std::vector<double>& bins, double rate);

// Power density of x averaged over half-overlapping Hann windows of `size` samples; bin k
// is k x rate / size Hz.
std::vector<double> powerSpectrum(const std::vector<double>& x, std::size_t size = 8192);
// Least-squares slope of the power density in dB per octave between two frequencies.
double slopeDbPerOctave(const std::vector<double>& power, double low, double high,
                        double rate = kRate);
// Mean power density in dB over a band.
double bandLevelDb(const std::vector<double>& power, double low, double high, double rate = kRate);

// Runs a unit over the signal in blocks of the given size.
template <typename Unit> void run(Unit& unit, Stereo& signal, int block = 1000) {
    const int frames = static_cast<int>(signal.size() / 2);
    for (int start = 0; start < frames; start += block)
        unit.process(signal.data() + 2 * start, std::min(block, frames - start));
}

// run() with extra arguments to process() (a unit's path), and with change set on the unit at
// changeFrame, inside the block that holds it.
template <typename Unit, typename Params, typename... Extra>
void runWithChange(Unit& unit, Stereo& signal, int block, const std::optional<Params>& change,
                   int changeFrame, Extra... extra) {
    const int frames = static_cast<int>(signal.size() / 2);
    for (int start = 0; start < frames; start += block) {
        const int count = std::min(block, frames - start);
        const int split = change && changeFrame > start && changeFrame < start + count
                              ? changeFrame - start
                              : count;
        unit.process(signal.data() + 2 * start, split, extra...);
        if (split < count) {
            unit.setParameters(*change);
            unit.process(signal.data() + 2 * (start + split), count - split, extra...);
        }
    }
}

// The bit pattern of every sample: equal only where the samples are, negative zeros and
// NaNs included.
std::vector<std::uint32_t> bitsOf(const std::vector<float>& samples);

// Steady-state gain in dB of a freshly prepared unit for a sine of the given frequency.
template <typename Unit> double gainDbAt(Unit unit, double hz, int channelIndex = 0) {
    unit.reset();
    const int settle = static_cast<int>(kRate * std::max(0.1, 8.0 / hz));
    const int window = static_cast<int>(kRate * std::max(0.2, 40.0 / hz));
    Stereo s = sine(hz, 0.5, settle + window);
    run(unit, s, 512);
    return toDb(toneAmplitude(stereoChannel(s, channelIndex, settle), hz) / 0.5);
}

} // namespace testsupport
