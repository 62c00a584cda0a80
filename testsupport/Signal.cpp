/*
 * Makes test signals and measures levels, onsets, decay, frequencies and spectra in recorded ones.
 * Stereo signals are interleaved, so frame i has its channels at 2 * i and 2 * i + 1, and channel
 * or stereoChannel takes one side out for the functions that want a single channel. Spectra go
 * through realSpectrum, which needs a power of two as its size, while the tone functions correlate
 * with a sine of any frequency and need no bins. Nothing is kept between calls.
 */
#include "testsupport/Signal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>

namespace testsupport {

namespace {

constexpr double kPi = std::numbers::pi;

// Rises from 0 at i = 0 to 1 at i = n / 2. Callers pass the length as n for a window that repeats
// seamlessly, or the length less one for a window that reaches 0 at its last sample.
double hann(std::size_t i, std::size_t n) {
    return 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(n));
}

// e^(-2 pi i k / n) for k in [0, n/2), as pairs of doubles.
std::vector<double> twiddleTable(std::size_t n) {
    // The n / 2 factors take two doubles each, hence n entries. For n = 8, k = 2 the angle is -pi
    // / 2 and the pair is 0, -1.
    std::vector<double> table(n);
    for (std::size_t k = 0; k < n / 2; ++k) {
        const double angle = -2 * kPi * static_cast<double>(k) / static_cast<double>(n);
        table[2 * k] = std::cos(angle);
        table[2 * k + 1] = std::sin(angle);
    }
    return table;
}

// In-place radix-2 transform of `count` (a power of two) complex values held as pairs of
// doubles, with the factors of a table for `count * spread` points. Plain doubles: a
// sanitized build keeps them in registers, where std::complex temporaries go through
// checked stack slots.
void fft(double* data, std::size_t count, const std::vector<double>& twiddles, std::size_t spread) {
    // Puts the values in bit-reversed order. j counts along with i but carries from the top bit
    // down: for 8 values it runs 4, 2, 6, 1, 5, 3, 7. Swapping only when i < j keeps a pair from
    // being swapped back.
    for (std::size_t i = 1, j = 0; i < count; ++i) {
        std::size_t bit = count >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(data[2 * i], data[2 * j]);
            std::swap(data[2 * i + 1], data[2 * j + 1]);
        }
    }
    const double* table = twiddles.data();
    // Joins blocks of `half` values into blocks of twice the size. The stride halves as the blocks
    // double, so k * stride always finds the factor for the present block size; the last round
    // steps through the table by `spread`.
    for (std::size_t half = 1, stride = count / 2 * spread; half < count;
         half <<= 1, stride >>= 1) {
        for (std::size_t i = 0; i < count; i += 2 * half) {
            double* top = data + 2 * i;
            double* bottom = top + 2 * half;
            for (std::size_t k = 0; k < half; ++k, top += 2, bottom += 2) {
                const double wr = table[2 * k * stride];
                const double wi = table[2 * k * stride + 1];
                const double vr = bottom[0] * wr - bottom[1] * wi;
                const double vi = bottom[0] * wi + bottom[1] * wr;
                // The bottom value is written first because it needs the top one before the sum
                // changes it.
                bottom[0] = top[0] - vr;
                bottom[1] = top[1] - vi;
                top[0] += vr;
                top[1] += vi;
            }
        }
    }
}

// Bins 0 .. n/2 of the transform of n real values (n a power of two, value(i) the i-th),
// as pairs of doubles: one complex transform of half the size, of the even values as real
// parts and the odd ones as imaginary parts, and a last pass that parts their spectra.
template <typename Value> std::vector<double> realSpectrum(std::size_t n, Value value) {
    const std::size_t half = n / 2;
    // The n input values lie here as n / 2 complex ones, and the two extra doubles make room for
    // bin n / 2.
    std::vector<double> bins(n + 2);
    for (std::size_t i = 0; i < n; ++i)
        bins[i] = value(i);
    // One table for n points serves both steps: the half-size transform takes every second factor,
    // the last pass takes them all.
    const std::vector<double> twiddles = twiddleTable(n);
    fft(bins.data(), half, twiddles, 2);
    // With Z the half-size transform and W = e^(-2 pi i k / n):
    // X[k] = (Z[k] + conj Z[h-k]) / 2 - i W (Z[k] - conj Z[h-k]) / 2, and the same for h-k.
    auto parted = [&](std::size_t k, double zr, double zi, double mr, double mi, double* out) {
        // er and ei are the spectrum of the even values, orr and oi that of the odd ones; the
        // output is the even part plus the factor times the odd part.
        const double er = 0.5 * (zr + mr), ei = 0.5 * (zi - mi);
        const double orr = 0.5 * (zi + mi), oi = -0.5 * (zr - mr);
        const double wr = twiddles[2 * k];
        const double wi = twiddles[2 * k + 1];
        out[0] = er + wr * orr - wi * oi;
        out[1] = ei + wr * oi + wi * orr;
    };
    // Kept aside because bins[0] is overwritten before bins[n] is worked out from the same pair.
    const double zr0 = bins[0], zi0 = bins[1];
    // Bins k and half - k are each made from both old values, so all four numbers are read before
    // either bin is written. The loop stops before the two meet.
    for (std::size_t k = 1; k < half - k; ++k) {
        const std::size_t m = half - k;
        const double zr = bins[2 * k], zi = bins[2 * k + 1];
        const double mr = bins[2 * m], mi = bins[2 * m + 1];
        parted(k, zr, zi, mr, mi, &bins[2 * k]);
        parted(m, mr, mi, zr, zi, &bins[2 * m]);
    }
    if (half >= 2)
        parted(half / 2, bins[half], bins[half + 1], bins[half], bins[half + 1], &bins[half]);
    // The first and last bins are real: the sum of the even and odd values, and their difference.
    bins[0] = zr0 + zi0;
    bins[1] = 0.0;
    bins[n] = zr0 - zi0;
    bins[n + 1] = 0.0;
    return bins;
}

template <typename Sample> double rmsOf(const std::vector<Sample>& samples) {
    // Sums in double, so that long float signals do not lose their small squares to rounding.
    double sum = 0;
    for (Sample s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

} // namespace

Stereo sine(double hz, double amplitude, int frames, double rate) {
    Stereo out(2 * frames);
    for (int i = 0; i < frames; ++i) {
        // The phase comes from the frame number each time, so no rounding error builds up along
        // the signal.
        const auto v = static_cast<float>(amplitude * std::sin(2.0 * kPi * hz * i / rate));
        out[2 * i] = out[2 * i + 1] = v;
    }
    return out;
}

Stereo whiteNoise(double amplitude, int frames, unsigned seed) {
    // The same seed gives the same noise again. Left and right take successive draws, so the
    // channels differ.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    Stereo out(2 * frames);
    for (float& v : out)
        v = static_cast<float>(amplitude) * uniform(random);
    return out;
}

Stereo impulse(int frames, int at, int channel) {
    Stereo out(2 * frames, 0.0f);
    // `at` must be below `frames`, and `channel` 0 or 1; all other samples stay silent.
    out[2 * at + channel] = 1.0f;
    return out;
}

std::vector<float> channel(const std::vector<float>& interleaved, unsigned channels,
                           unsigned which) {
    std::vector<float> out;
    for (std::size_t i = which; i < interleaved.size(); i += channels)
        out.push_back(interleaved[i]);
    return out;
}

std::vector<double> stereoChannel(const Stereo& s, int which, int from, int to) {
    // A negative end stands for the end of the signal.
    if (to < 0)
        to = static_cast<int>(s.size() / 2);
    std::vector<double> out;
    for (int i = from; i < to; ++i)
        out.push_back(s[2 * i + which]);
    return out;
}

std::vector<float> slice(const std::vector<float>& samples, std::size_t from, std::size_t count) {
    // `from` is limited first, so the subtraction for `count` cannot wrap around. With 10 samples,
    // from 8 and count 5 give the last 2.
    from = std::min(from, samples.size());
    count = std::min(count, samples.size() - from);
    return {samples.begin() + static_cast<std::ptrdiff_t>(from),
            samples.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

std::vector<double> withoutMean(std::vector<double> x) {
    double mean = 0.0;
    for (double v : x)
        mean += v;
    mean /= static_cast<double>(x.size());
    for (double& v : x)
        v -= mean;
    return x;
}

double rms(const std::vector<float>& samples) {
    return rmsOf(samples);
}

double rms(const std::vector<double>& samples) {
    return rmsOf(samples);
}

std::vector<double> onsetTimes(const std::vector<float>& mono, double rate, double floor) {
    // Levels are taken over 10 ms, which is 480 samples at a rate of 48000.
    const auto window = static_cast<std::size_t>(rate / 100);
    std::vector<double> levels;
    for (std::size_t at = 0; at + window <= mono.size(); at += window) {
        double energy = 0;
        for (std::size_t i = at; i < at + window; ++i)
            energy += static_cast<double>(mono[i]) * mono[i];
        levels.push_back(std::sqrt(energy / static_cast<double>(window)));
    }
    std::vector<double> onsets;
    constexpr std::size_t kBefore = 3;
    constexpr double kRise = 1.6;
    constexpr double kGapSeconds = 0.05;
    // A window is compared with the loudest of the three before it, so the first 30 ms can report
    // no onset. After a level of 0.10 it takes more than 0.16.
    for (std::size_t i = kBefore; i < levels.size(); ++i) {
        const double before = *std::max_element(levels.begin() + static_cast<long>(i - kBefore),
                                                levels.begin() + static_cast<long>(i));
        // The time is the start of the window, so it is exact to 10 ms. The gap of 50 ms makes an
        // attack that keeps rising over several windows count once.
        const double seconds = static_cast<double>(i * window) / rate;
        if (levels[i] > floor && levels[i] > kRise * before &&
            (onsets.empty() || seconds - onsets.back() >= kGapSeconds))
            onsets.push_back(seconds);
    }
    return onsets;
}

float peak(const std::vector<float>& samples) {
    float best = 0;
    for (float s : samples)
        best = std::max(best, std::fabs(s));
    return best;
}

double toDb(double ratio) {
    // For amplitude ratios: 0.5 gives about -6.02 dB. A ratio of power would need 10 as the
    // factor.
    return 20.0 * std::log10(ratio);
}

double largestStep(const Stereo& s, int which, int from, int to) {
    double largest = 0.0;
    // Each frame is compared with the one before it, so frame 0 is left out, and the step from
    // frame from - 1 into `from` counts.
    for (int i = std::max(from, 1); i < to; ++i)
        largest = std::max(largest, std::abs(double(s[2 * i + which]) - s[2 * (i - 1) + which]));
    return largest;
}

std::vector<double> envelope(const std::vector<double>& x, std::size_t period) {
    std::vector<double> out;
    // Takes whole periods only: 10 values with a period of 4 give 2 peaks, and the last 2 values
    // are dropped.
    for (std::size_t start = 0; start + period <= x.size(); start += period) {
        double top = 0.0;
        for (std::size_t i = start; i < start + period; ++i)
            top = std::max(top, std::abs(x[i]));
        out.push_back(top);
    }
    return out;
}

double decayTimeMs(const std::vector<double>& response, double rate) {
    std::vector<double> remaining(response.size());
    double sum = 0.0;
    // Adds up the squares from the end, so remaining[i] is the energy still to come at i. This
    // falls smoothly even where the response itself swings, and so passes each level once.
    for (std::size_t i = response.size(); i-- > 0;) {
        sum += response[i] * response[i];
        remaining[i] = sum;
    }
    auto crossing = [&](double db) {
        // Energy, not amplitude, hence the division by 10: -5 dB is about 0.316 of the total. A
        // level that is never passed gives the length of the response.
        const double level = remaining[0] * std::pow(10.0, db / 10.0);
        for (std::size_t i = 0; i < remaining.size(); ++i)
            if (remaining[i] < level)
                return static_cast<double>(i);
        return static_cast<double>(remaining.size());
    };
    // The 30 dB between -5 and -35 are doubled to give the time for 60 dB. A distance of 14400
    // samples at 48000 gives 600 ms.
    return (crossing(-35.0) - crossing(-5.0)) * 2.0 * 1000.0 / rate;
}

double peakFrequency(const std::vector<float>& samples, double rate) {
    // Padding with zeros to at least four times the length sets the bins closer together: 1000
    // samples are transformed as 4096, about 11.7 Hz apart at 48000.
    std::size_t n = 1;
    while (n < samples.size() * 4)
        n <<= 1;
    const std::vector<double> x = realSpectrum(n, [&](std::size_t i) {
        return i < samples.size() ? samples[i] * hann(i, samples.size() - 1) : 0.0;
    });
    std::vector<double> bins(n / 2 + 1);
    for (std::size_t k = 0; k <= n / 2; ++k)
        bins[k] = std::hypot(x[2 * k], x[2 * k + 1]);
    // Bin 0 and bin n / 2 are no candidates, so the peak has a neighbour on both sides.
    std::size_t best = 1;
    for (std::size_t k = 1; k < n / 2; ++k)
        if (bins[k] > bins[best])
            best = k;
    const double a = bins[best - 1], b = bins[best], c = bins[best + 1];
    // The top of the parabola through the three bins, as a fraction of a bin: magnitudes 1, 2 and
    // 1.5 give a shift of about 0.17 upwards.
    const double shift = (a - c) / (2 * (a - 2 * b + c));
    return (static_cast<double>(best) + shift) * rate / static_cast<double>(n);
}

double toneAmplitude(const std::vector<double>& x, double hz, double rate) {
    std::complex<double> sum = 0.0;
    double weights = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double w = hann(i, x.size());
        sum += w * x[i] * std::polar(1.0, -2.0 * kPi * hz * static_cast<double>(i) / rate);
        weights += w;
    }
    // A real sine puts half of its amplitude at the positive frequency, hence the 2; dividing by
    // the weights undoes the window's loss.
    return 2.0 * std::abs(sum) / weights;
}

double tonePeakFrequency(const std::vector<double>& x, double low, double high, double rate) {
    // A golden-section search, which expects a single peak between low and high. With this ratio
    // one inner point of the old range falls on an inner point of the new one, so each round
    // measures only one new tone. A range of 1 Hz takes 20 rounds to shrink to 1e-4.
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = low;
    double b = high;
    double c = b - ratio * (b - a);
    double d = a + ratio * (b - a);
    double fc = toneAmplitude(x, c, rate);
    double fd = toneAmplitude(x, d, rate);
    while (b - a > 1e-4) {
        if (fc > fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = toneAmplitude(x, c, rate);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = toneAmplitude(x, d, rate);
        }
    }
    return (a + b) / 2.0;
}

double amplitudeNear(const std::vector<float>& interleaved, int which, std::size_t centre,
                     double hz, double rate, std::size_t span) {
    // Sums for the least-squares fit of a * sin + b * cos to the frames around `centre`. Solving
    // for both together keeps the result right when the span holds no whole number of cycles.
    // `centre` must be at least span / 2.
    double ss = 0.0, sc = 0.0, cc = 0.0, xs = 0.0, xc = 0.0;
    for (std::size_t i = centre - span / 2; i < centre + span / 2; ++i) {
        const double phase = 2.0 * kPi * hz * static_cast<double>(i) / rate;
        const double s = std::sin(phase);
        const double c = std::cos(phase);
        const double x = interleaved[2 * i + which];
        ss += s * s;
        sc += s * c;
        cc += c * c;
        xs += x * s;
        xc += x * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det;
    const double b = (xc * ss - xs * sc) / det;
    return std::hypot(a, b);
}

std::vector<double> magnitudes(const Stereo& stereo, int channel, std::size_t start,
                               std::size_t size) {
    // `size` must be a power of two, and the frames from `start` on must reach that far. The
    // result is not scaled: a sine of amplitude 1 peaks near size / 4.
    const std::vector<double> a = realSpectrum(size, [&](std::size_t i) {
        return stereo[2 * (start + i) + static_cast<std::size_t>(channel)] * hann(i, size - 1);
    });
    std::vector<double> result(size / 2);
    for (std::size_t i = 0; i < size / 2; ++i)
        result[i] = std::hypot(a[2 * i], a[2 * i + 1]);
    return result;
}

double peakBinFrequency(const std::vector<double>& bins, double rate, double low, double high) {
    // The bins are half the transform size, so 1024 of them at 48000 are about 23.4 Hz apart.
    const double binWidth = rate / static_cast<double>(2 * bins.size());
    std::size_t best = 0;
    for (std::size_t i = 1; i + 1 < bins.size(); ++i) {
        const double f = static_cast<double>(i) * binWidth;
        // best == 0 means that nothing has been chosen yet, so the first bin in range is taken
        // whatever its size. The range must take in at least one inner bin.
        if (f >= low && f <= high && (best == 0 || bins[i] > bins[best]))
            best = i;
    }
    const double a = bins[best - 1], b = bins[best], c = bins[best + 1];
    // Three values on a straight line have no top, so the offset is then 0.
    const double offset = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
    return (static_cast<double>(best) + offset) * binWidth;
}

double centroid(const std::vector<double>& bins, double rate) {
    const double binWidth = rate / static_cast<double>(2 * bins.size());
    double weighted = 0, total = 0;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        // The mean frequency, weighted by magnitude; a silent spectrum gives 0.
        weighted += bins[i] * static_cast<double>(i) * binWidth;
        total += bins[i];
    }
    return total > 0 ? weighted / total : 0;
}

std::vector<double> powerSpectrum(const std::vector<double>& x, std::size_t size) {
    std::vector<double> power(size / 2, 0.0);
    int windows = 0;
    // Windows overlap by half, and their powers are averaged to even out the scatter of noise. A
    // rest shorter than `size` is left out, so x must hold at least one full window.
    for (std::size_t start = 0; start + size <= x.size(); start += size / 2) {
        const std::vector<double> a =
            realSpectrum(size, [&](std::size_t i) { return hann(i, size) * x[start + i]; });
        for (std::size_t k = 0; k < size / 2; ++k)
            power[k] += a[2 * k] * a[2 * k] + a[2 * k + 1] * a[2 * k + 1];
        ++windows;
    }
    for (double& p : power)
        p /= windows;
    return power;
}

double slopeDbPerOctave(const std::vector<double>& power, double low, double high, double rate) {
    const double binHz = rate / (2.0 * static_cast<double>(power.size()));
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    int n = 0;
    // One point per sixth of an octave, so that every octave counts the same.
    for (double f = low; f <= high; f *= std::pow(2.0, 1.0 / 6.0)) {
        const auto from = static_cast<std::size_t>(f / binHz);
        const auto to = static_cast<std::size_t>(f * std::pow(2.0, 1.0 / 6.0) / binHz);
        double sum = 0.0;
        // Low bands can be narrower than a bin, and then one bin is read and the divisor is 1:
        // with bins of 23.4 Hz, the band from 50 Hz starts and ends in bin 2.
        for (std::size_t k = from; k < std::max(to, from + 1); ++k)
            sum += power[k];
        const double x = std::log2(f);
        const double y = 10.0 * std::log10(sum / std::max<std::size_t>(to - from, 1));
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        ++n;
    }
    // The slope of the least-squares line through the points. As x counts octaves and y is in dB,
    // the result is dB per octave.
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

double bandLevelDb(const std::vector<double>& power, double low, double high, double rate) {
    const double binHz = rate / (2.0 * static_cast<double>(power.size()));
    double sum = 0.0;
    int n = 0;
    // The first bin is rounded down, so it may lie just below `low`: 100 Hz with bins of 23.4 Hz
    // starts at bin 4. The result is the mean power, so bands of different widths compare.
    for (auto k = static_cast<std::size_t>(low / binHz); k <= high / binHz; ++k) {
        sum += power[k];
        ++n;
    }
    return 10.0 * std::log10(sum / n);
}

// Comparing bits is stricter than comparing floats: 0.0 and -0.0 differ, and a NaN equals the same
// NaN.
std::vector<std::uint32_t> bitsOf(const std::vector<float>& samples) {
    std::vector<std::uint32_t> bits;
    bits.reserve(samples.size());
    for (float x : samples)
        bits.push_back(std::bit_cast<std::uint32_t>(x));
    return bits;
}

} // namespace testsupport
