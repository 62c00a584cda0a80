#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace data::noise {

enum class NoiseColour { White, Pink, Brown, Smooth };

inline constexpr NoiseColour kNoiseColours[] = {NoiseColour::White, NoiseColour::Pink,
                                                NoiseColour::Brown, NoiseColour::Smooth};

// The clip's file name without extension: "White", "Pink", "Brown", "Smooth".
std::string noiseClipName(NoiseColour colour);

// Power per hertz of a colour, relative; 0 outside the band the clips hold.
double noisePowerDensity(NoiseColour colour, double hz);

inline constexpr double kNoiseBandLowHz = 20.0;
inline constexpr double kNoiseBandHighHz = 20000.0;
inline constexpr double kSmoothKneeHz = 150.0;
inline constexpr double kNoiseRmsDbfs = -20.0;

struct NoiseClip {
    double sampleRate = 44100.0;
    std::vector<float> samples; // interleaved stereo
    double correlation = 0.0;   // between the channels
};

// A clip of 2^frameBits frames made in the frequency domain: every bin carries exactly
// the colour's magnitude with a random phase, so the clip is periodic and loops without
// a seam. The channels have independent phases; the right one's are drawn again until
// the channels' correlation is below 0.01. Both channels are scaled to the RMS level.
NoiseClip makeNoiseClip(NoiseColour colour, int frameBits, double sampleRate, std::uint64_t seed);

// Writes a 24-bit stereo WAV through a temporary file and a rename; false on
// failure, with the reason in error.
bool writeWavFile(const std::filesystem::path& path, const NoiseClip& clip, std::string& error);

} // namespace data::noise
