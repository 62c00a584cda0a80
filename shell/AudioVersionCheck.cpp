#include "shell/AudioVersionCheck.h"

#include <utility>

bool checkAudioVersions(std::uint32_t expected, const platform::audio::AudioVersions& found,
                        std::string& problem) {
    const std::pair<std::uint32_t, const char*> parts[] = {
        {found.core, " (unexpected library version)."},
        {found.effects, " (unexpected fx version)."},
        {found.encoder, " (unexpected encoder version)."},
        {found.mixer, " (unexpected mixer version)."},
    };
    for (const auto& [version, which] : parts) {
        if ((version >> 16) != expected) {
            problem = std::string("Found a problem in the audio system") + which;
            return false;
        }
    }
    return true;
}
