#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::audio {

// Full-scale float samples to the 16-bit samples that libsndfile's clipping writer stores:
// the sample scaled to 32 bits and rounded to the nearest (ties to even), clipped, then its
// upper half (so rounded down to 16 bits); NaN gives -32768. The WAV writer converts itself
// so that it can write large pieces at once.
void floatToPcm16(const float* in, std::int16_t* out, std::size_t samples);

} // namespace platform::audio
