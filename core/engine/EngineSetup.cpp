#include "core/engine/EngineSetup.h"

#include <filesystem>
#include <system_error>

#include "core/engine/AudioFileDurationProbe.h"
#include "core/engine/SoundLibrarySetup.h"
#include "core/engine/SoundNoise.h"
#include "core/music/MidiSynth.h"

namespace {

// The generators fail without these only when a segment of theirs starts; the log tells
// at once.
void checkInstalled(const std::string& what, const std::string& path,
                    std::vector<std::string>& failures) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        failures.push_back(what + " missing - " + path);
}

} // namespace

std::vector<std::string> setupEngine() {
    std::vector<std::string> failures;
    installAudioFileDurationProbe();
    if (std::string libraryError; !setupSoundLibrary(libraryError))
        failures.push_back("Sound library setup failed - " + libraryError);
    checkInstalled("Soundfont", CMidiSynth::getSoundfontPath(), failures);
    checkInstalled("Noise clip", CSoundNoise::getSmoothClipPath(), failures);
    for (int colour = 0; colour <= 2; ++colour)
        checkInstalled("Noise clip", CSoundNoise::getColourClipPath(colour), failures);
    return failures;
}
