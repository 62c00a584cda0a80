#include "platform/audio/Pcm16Conversion.h"

#include <climits>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::audio {
namespace {

constexpr float kScale = 2147483648.0f; // 2^31
// The largest float below 2^31: it rounds to itself, which the conversion to 32 bits takes.
constexpr float kHighest = 2147483520.0f;
constexpr float kLowest = -2147483648.0f;

std::int16_t convertOne(float sample) {
    float scaled = sample * kScale;
    // NaN passes both clamps.
    scaled = kHighest < scaled ? kHighest : scaled;
    scaled = scaled < kLowest ? kLowest : scaled;
    if (std::isnan(scaled))
        return INT16_MIN;
    return static_cast<std::int16_t>(static_cast<std::int32_t>(std::lrint(scaled)) >> 16);
}

} // namespace

void floatToPcm16(const float* in, std::int16_t* out, std::size_t samples) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(kScale);
    const __m128 highest = _mm_set1_ps(kHighest);
    const __m128 lowest = _mm_set1_ps(kLowest);
    for (; i + 8 <= samples; i += 8) {
        // min and max keep their second operand when it is NaN; the conversion to 32 bits
        // rounds as the processor is set (to the nearest) and gives INT_MIN for NaN.
        __m128 a = _mm_mul_ps(_mm_loadu_ps(in + i), scale);
        __m128 b = _mm_mul_ps(_mm_loadu_ps(in + i + 4), scale);
        a = _mm_max_ps(lowest, _mm_min_ps(highest, a));
        b = _mm_max_ps(lowest, _mm_min_ps(highest, b));
        const __m128i high = _mm_packs_epi32(_mm_srai_epi32(_mm_cvtps_epi32(a), 16),
                                             _mm_srai_epi32(_mm_cvtps_epi32(b), 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), high);
    }
#endif
    for (; i < samples; ++i)
        out[i] = convertOne(in[i]);
}

} // namespace platform::audio
