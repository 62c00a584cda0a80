#include "core/engine/AudioFileDurationProbe.h"

#include "core/engine/AudioFileReader.h"
#include "core/model/FileDurationProbe.h"

void installAudioFileDurationProbe() {
    installFileDurationProbe([](const std::string& path, double& seconds, std::string&) {
        CAudioFileReader reader;
        if (!reader.open(path, 44100, false, true) || reader.getSourceRate() == 0)
            return false;
        seconds = static_cast<double>(reader.getSourceFrames()) / reader.getSourceRate();
        return true;
    });
}
