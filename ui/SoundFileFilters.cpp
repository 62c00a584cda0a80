#include "ui/SoundFileFilters.h"

std::vector<platform::window::FileFilter> streamableSoundFileFilters() {
    return {{"Streamable files (wav/aif/mp3/mp2/mp1/ogg)",
             {"*.wav", "*.aif", "*.mp3", "*.mp2", "*.mp1", "*.ogg"}},
            {"All files", {"*.*"}}};
}
