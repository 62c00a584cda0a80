#include "core/engine/SpanKernels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace spans {

namespace {

// Two doubles (or floats) per instruction: the SSE2 of every x86-64 processor.
using Doubles = double __attribute__((vector_size(16)));
using Floats = float __attribute__((vector_size(8)));

struct PartialWeights {
    double weight[kMaxPartials + 1] = {};
    double total[kMaxPartials + 1] = {};
    constexpr PartialWeights() {
        double w = 1.0;
        for (int k = 0; k < kMaxPartials; ++k) {
            weight[k] = w;
            total[k + 1] = total[k] + w;
            w *= 0.9;
        }
    }
};
constexpr PartialWeights kWeights;

void storeFrame(float* frame, Floats value) {
    std::memcpy(frame, &value, sizeof value);
}

} // namespace

double mixPartials(const double* values, int count) {
    if (count == 0) {
        return 0.0;
    }
    double even = 0.0;
    double odd = 0.0;
    int k = 0;
    for (; k + 1 < count; k += 2) {
        even += kWeights.weight[k] * values[k];
        odd += kWeights.weight[k + 1] * values[k + 1];
    }
    if (k < count) {
        even += kWeights.weight[k] * values[k];
    }
    return (even + odd) / kWeights.total[count];
}

void rotatePhasors(PhasorBank& bank, float* out, unsigned frames) {
    const int partials = bank.partials;
    for (unsigned i = 0; i < frames; ++i) {
        for (int k = 0; k < partials; ++k) {
            const double r = bank.re[k] * bank.stepRe[k] - bank.im[k] * bank.stepIm[k];
            bank.im[k] = bank.re[k] * bank.stepIm[k] + bank.im[k] * bank.stepRe[k];
            bank.re[k] = r;
        }
        out[2 * i] = static_cast<float>(mixPartials(bank.im, partials));
    }
}

namespace {

// Lane 0 holds the left channel, lane 1 the right; the sums run as in mixPartials. With the
// count of partials known, the phasors stay in registers from frame to frame.
template <int N>
void rotatePairOf(PhasorBank& left, PhasorBank& right, float* out, unsigned frames) {
    Doubles re[N];
    Doubles im[N];
    Doubles stepRe[N];
    Doubles stepIm[N];
    for (int k = 0; k < N; ++k) {
        re[k] = Doubles{left.re[k], right.re[k]};
        im[k] = Doubles{left.im[k], right.im[k]};
        stepRe[k] = Doubles{left.stepRe[k], right.stepRe[k]};
        stepIm[k] = Doubles{left.stepIm[k], right.stepIm[k]};
    }
    constexpr double total = kWeights.total[N];
    for (unsigned i = 0; i < frames; ++i) {
        for (int k = 0; k < N; ++k) {
            const Doubles r = re[k] * stepRe[k] - im[k] * stepIm[k];
            im[k] = re[k] * stepIm[k] + im[k] * stepRe[k];
            re[k] = r;
        }
        Doubles even = {0.0, 0.0};
        Doubles odd = {0.0, 0.0};
        int k = 0;
        for (; k + 1 < N; k += 2) {
            even += kWeights.weight[k] * im[k];
            odd += kWeights.weight[k + 1] * im[k + 1];
        }
        if (k < N) {
            even += kWeights.weight[k] * im[k];
        }
        storeFrame(out + 2 * i, __builtin_convertvector((even + odd) / total, Floats));
    }
    for (int k = 0; k < N; ++k) {
        left.re[k] = re[k][0];
        right.re[k] = re[k][1];
        left.im[k] = im[k][0];
        right.im[k] = im[k][1];
    }
}

#if defined(__x86_64__)
// Four doubles per instruction where the processor has AVX2: partials 2j and 2j + 1 of both
// channels in one register, so its lower half runs the even partials' sum and its upper half
// the odd partials', each in the order of rotatePairOf. Built without contraction into fused
// multiply-adds, each sample gets exactly the arithmetic of rotatePairOf.
using Doubles4 = double __attribute__((vector_size(32)));

template <int N>
__attribute__((target("avx2"))) void rotatePairWideOf(PhasorBank& left, PhasorBank& right,
                                                      float* out, unsigned frames) {
    constexpr int kWide = N / 2;
    Doubles4 re[kWide > 0 ? kWide : 1];
    Doubles4 im[kWide > 0 ? kWide : 1];
    Doubles4 stepRe[kWide > 0 ? kWide : 1];
    Doubles4 stepIm[kWide > 0 ? kWide : 1];
    Doubles4 weight[kWide > 0 ? kWide : 1];
    for (int j = 0; j < kWide; ++j) {
        const int k = 2 * j;
        re[j] = Doubles4{left.re[k], right.re[k], left.re[k + 1], right.re[k + 1]};
        im[j] = Doubles4{left.im[k], right.im[k], left.im[k + 1], right.im[k + 1]};
        stepRe[j] =
            Doubles4{left.stepRe[k], right.stepRe[k], left.stepRe[k + 1], right.stepRe[k + 1]};
        stepIm[j] =
            Doubles4{left.stepIm[k], right.stepIm[k], left.stepIm[k + 1], right.stepIm[k + 1]};
        weight[j] = Doubles4{kWeights.weight[k], kWeights.weight[k], kWeights.weight[k + 1],
                             kWeights.weight[k + 1]};
    }
    // An odd count leaves the last partial alone in two lanes.
    constexpr int kLast = N - 1;
    [[maybe_unused]] Doubles lastRe = {left.re[kLast], right.re[kLast]};
    [[maybe_unused]] Doubles lastIm = {left.im[kLast], right.im[kLast]};
    [[maybe_unused]] const Doubles lastStepRe = {left.stepRe[kLast], right.stepRe[kLast]};
    [[maybe_unused]] const Doubles lastStepIm = {left.stepIm[kLast], right.stepIm[kLast]};
    constexpr double total = kWeights.total[N];
    for (unsigned i = 0; i < frames; ++i) {
        Doubles4 sums = {0.0, 0.0, 0.0, 0.0};
        for (int j = 0; j < kWide; ++j) {
            const Doubles4 r = re[j] * stepRe[j] - im[j] * stepIm[j];
            im[j] = re[j] * stepIm[j] + im[j] * stepRe[j];
            re[j] = r;
            sums += weight[j] * im[j];
        }
        Doubles even = {sums[0], sums[1]};
        const Doubles odd = {sums[2], sums[3]};
        if constexpr (N % 2 == 1) {
            const Doubles r = lastRe * lastStepRe - lastIm * lastStepIm;
            lastIm = lastRe * lastStepIm + lastIm * lastStepRe;
            lastRe = r;
            even += kWeights.weight[kLast] * lastIm;
        }
        storeFrame(out + 2 * i, __builtin_convertvector((even + odd) / total, Floats));
    }
    for (int j = 0; j < kWide; ++j) {
        const int k = 2 * j;
        left.re[k] = re[j][0];
        right.re[k] = re[j][1];
        left.re[k + 1] = re[j][2];
        right.re[k + 1] = re[j][3];
        left.im[k] = im[j][0];
        right.im[k] = im[j][1];
        left.im[k + 1] = im[j][2];
        right.im[k + 1] = im[j][3];
    }
    if constexpr (N % 2 == 1) {
        left.re[kLast] = lastRe[0];
        right.re[kLast] = lastRe[1];
        left.im[kLast] = lastIm[0];
        right.im[kLast] = lastIm[1];
    }
}
#endif

using PairKernel = void (*)(PhasorBank&, PhasorBank&, float*, unsigned);

template <std::size_t... N> constexpr auto pairKernels(std::index_sequence<N...>) {
    return std::array<PairKernel, sizeof...(N)>{rotatePairOf<static_cast<int>(N) + 1>...};
}

#if defined(__x86_64__)
template <std::size_t... N> constexpr auto widePairKernels(std::index_sequence<N...>) {
    return std::array<PairKernel, sizeof...(N)>{rotatePairWideOf<static_cast<int>(N) + 1>...};
}
#endif

// The kernels for 1 to kMaxPartials partials, the widest the processor runs.
const std::array<PairKernel, kMaxPartials>& pairKernelsOfThisProcessor() {
    static const std::array<PairKernel, kMaxPartials> kernels = [] {
#if defined(__x86_64__)
        if (__builtin_cpu_supports("avx2")) {
            return widePairKernels(std::make_index_sequence<kMaxPartials>());
        }
#endif
        return pairKernels(std::make_index_sequence<kMaxPartials>());
    }();
    return kernels;
}

} // namespace

void rotatePhasorPair(PhasorBank& left, PhasorBank& right, float* out, unsigned frames) {
    const int partials = left.partials;
    if (partials <= 0) {
        for (unsigned i = 0; i < frames; ++i) {
            storeFrame(out + 2 * i, Floats{0.0f, 0.0f});
        }
        return;
    }
    pairKernelsOfThisProcessor()[static_cast<std::size_t>(std::min(partials, kMaxPartials) - 1)](
        left, right, out, frames);
}

void rotatePhasorPairBaseline(PhasorBank& left, PhasorBank& right, float* out, unsigned frames) {
    const int partials = left.partials;
    if (partials <= 0) {
        rotatePhasorPair(left, right, out, frames);
        return;
    }
    static constexpr auto kernels = pairKernels(std::make_index_sequence<kMaxPartials>());
    kernels[static_cast<std::size_t>(std::min(partials, kMaxPartials) - 1)](left, right, out,
                                                                            frames);
}

// The streaming loops below are written one sample at a time for the compiler to vectorise,
// once for the baseline and once for AVX2, which the processor's loader picks. Not under
// ThreadSanitizer: it instruments the resolvers, which the loader runs before its start.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define ORVEN_WIDEST_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define ORVEN_WIDEST_VECTORS
#endif

ORVEN_WIDEST_VECTORS
void scaleStereo(float* frames, unsigned count, double level, double leftShare, double rightShare) {
    // Indices in std::size_t: an unsigned 2 j could wrap, which keeps the loop scalar.
    for (std::size_t j = 0; j < count; ++j) {
        frames[2 * j] = static_cast<float>(frames[2 * j] * level * leftShare);
        frames[2 * j + 1] = static_cast<float>(frames[2 * j + 1] * level * rightShare);
    }
}

ORVEN_WIDEST_VECTORS
void crossMix(float* __restrict out, const float* __restrict a, const float* __restrict b,
              std::size_t samples, double s) {
    for (std::size_t j = 0; j < samples; ++j) {
        out[j] = static_cast<float>(a[j] * (1.0 - s) + b[j] * s);
    }
}

ORVEN_WIDEST_VECTORS
bool mixLane(float* __restrict mix, const float* __restrict lane, std::size_t samples, bool first) {
    // A float whose exponent bits are all set is an infinity or NaN.
    constexpr std::uint32_t kExponent = 0x7f800000u;
    std::uint32_t notFinite = 0;
    if (first) {
        for (std::size_t i = 0; i < samples; ++i) {
            mix[i] = lane[i];
            notFinite |= (std::bit_cast<std::uint32_t>(lane[i]) & kExponent) == kExponent;
        }
    } else {
        for (std::size_t i = 0; i < samples; ++i) {
            mix[i] += lane[i];
            notFinite |= (std::bit_cast<std::uint32_t>(lane[i]) & kExponent) == kExponent;
        }
    }
    return notFinite == 0;
}

namespace {

// The frames of one step of the ramp; inline, so that a whole step has a constant count.
inline void rampStep(float* frames, std::size_t count, double from, double to) {
    const double slope = (to - from) / kRampStepFrames;
    for (std::size_t i = 0; i < count; ++i) {
        // Through int: processors before AVX-512 convert only 32-bit integers four at a time.
        const double gain = from + slope * static_cast<double>(static_cast<int>(i));
        frames[2 * i] = static_cast<float>(frames[2 * i] * gain);
        frames[2 * i + 1] = static_cast<float>(frames[2 * i + 1] * gain);
    }
}

} // namespace

ORVEN_WIDEST_VECTORS
void rampStereo(float* frames, unsigned count, const double* gains) {
    std::size_t step = 0;
    for (; (step + 1) * kRampStepFrames <= count; ++step) {
        rampStep(frames + 2 * step * kRampStepFrames, kRampStepFrames, gains[step],
                 gains[step + 1]);
    }
    if (step * kRampStepFrames < count) {
        rampStep(frames + 2 * step * kRampStepFrames, count - step * kRampStepFrames, gains[step],
                 gains[step + 1]);
    }
}

// Built without trapping maths (the program never looks at floating-point exceptions), so
// that the clamps become minimum and maximum instructions.
void toInt16(const float* __restrict in, std::int16_t* __restrict out, std::size_t samples) {
    // Added and taken away again, it leaves a value below 2^22 rounded to an integer.
    constexpr float kRounder = 12582912.0f; // 1.5 x 2^23
    for (std::size_t i = 0; i < samples; ++i) {
        float v = in[i] * 32768.0f;
        v = v == v ? v : 0.0f;
        v = v < -32768.0f ? -32768.0f : v;
        v = 32767.0f < v ? 32767.0f : v;
        out[i] = static_cast<std::int16_t>(static_cast<int>((v + kRounder) - kRounder));
    }
}

} // namespace spans
