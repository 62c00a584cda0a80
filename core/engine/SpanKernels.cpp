#include "core/engine/SpanKernels.h"

#include <cstring>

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

Floats loadFrame(const float* frame) {
    Floats value;
    std::memcpy(&value, frame, sizeof value);
    return value;
}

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

// Lane 0 holds the left channel, lane 1 the right; the sums run as in mixPartials.
void rotatePhasorPair(PhasorBank& left, PhasorBank& right, float* out, unsigned frames) {
    const int partials = left.partials;
    if (partials == 0) {
        for (unsigned i = 0; i < frames; ++i) {
            storeFrame(out + 2 * i, Floats{0.0f, 0.0f});
        }
        return;
    }
    Doubles re[kMaxPartials];
    Doubles im[kMaxPartials];
    Doubles stepRe[kMaxPartials];
    Doubles stepIm[kMaxPartials];
    for (int k = 0; k < partials; ++k) {
        re[k] = Doubles{left.re[k], right.re[k]};
        im[k] = Doubles{left.im[k], right.im[k]};
        stepRe[k] = Doubles{left.stepRe[k], right.stepRe[k]};
        stepIm[k] = Doubles{left.stepIm[k], right.stepIm[k]};
    }
    const double total = kWeights.total[partials];
    for (unsigned i = 0; i < frames; ++i) {
        for (int k = 0; k < partials; ++k) {
            const Doubles r = re[k] * stepRe[k] - im[k] * stepIm[k];
            im[k] = re[k] * stepIm[k] + im[k] * stepRe[k];
            re[k] = r;
        }
        Doubles even = {0.0, 0.0};
        Doubles odd = {0.0, 0.0};
        int k = 0;
        for (; k + 1 < partials; k += 2) {
            even += kWeights.weight[k] * im[k];
            odd += kWeights.weight[k + 1] * im[k + 1];
        }
        if (k < partials) {
            even += kWeights.weight[k] * im[k];
        }
        storeFrame(out + 2 * i, __builtin_convertvector((even + odd) / total, Floats));
    }
    for (int k = 0; k < partials; ++k) {
        left.re[k] = re[k][0];
        right.re[k] = re[k][1];
        left.im[k] = im[k][0];
        right.im[k] = im[k][1];
    }
}

void scaleStereo(float* frames, unsigned count, double level, double leftShare, double rightShare) {
    const Doubles share = {leftShare, rightShare};
    for (unsigned j = 0; j < count; ++j) {
        const Doubles scaled =
            __builtin_convertvector(loadFrame(frames + 2 * j), Doubles) * level * share;
        storeFrame(frames + 2 * j, __builtin_convertvector(scaled, Floats));
    }
}

void crossMix(float* __restrict out, const float* __restrict a, const float* __restrict b,
              std::size_t samples, double s) {
    for (std::size_t j = 0; j < samples; ++j) {
        out[j] = static_cast<float>(a[j] * (1.0 - s) + b[j] * s);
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
