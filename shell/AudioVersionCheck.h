#pragma once

#include "platform/audio/AudioVersion.h"

class CAudioOptions;

#include <cstdint>
#include <string>

// The audio layer's major and minor version that the program is built for.
inline constexpr std::uint32_t kExpectedAudioVersion = 0x0204;

// Every part of the audio layer must carry the expected major and minor version (the high
// 16 bits of its number). False at the first part that does not, with the user's text for
// it in problem.
bool checkAudioVersions(std::uint32_t expected, const platform::audio::AudioVersions& found,
                        std::string& problem);

// The program's start: the audio layer's versions, then the playback device of the options.
// False, once the user was told, when the versions do not fit; a device that fails to start
// only warns.
bool checkAudioSystem(const platform::audio::AudioVersions& found, const CAudioOptions& options);
