#include "shell/AudioVersionCheck.h"

#include "core/model/AudioOptions.h"
#include "platform/audio/AudioDevices.h"
#include "ui/UiDialogMessage.h"

#include <utility>

namespace {

constexpr const char* kReinstallDetails =
    "Please re-install the software. If you still get this error message, please contact "
    "us.\n\nThe program will close now.";

} // namespace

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

bool checkAudioSystem(const platform::audio::AudioVersions& found, const CAudioOptions& options) {
    if (std::string problem; !checkAudioVersions(kExpectedAudioVersion, found, problem)) {
        uiMessageBox("Audio Library", problem, kReinstallDetails, stop, UiMessageOk);
        return false;
    }
    const int stored = options.playbackDevice;
    const int device = stored == -1 ? -1 : stored + 1;
    if (!platform::audio::initOutput(device, static_cast<unsigned>(options.getSampleRate())))
        uiMessageBox("Audio", "Failed to initialize the playback device.",
                     "Please set the correct device in the Options window.", exclamation,
                     UiMessageOk);
    return true;
}
