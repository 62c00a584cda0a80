#include "ui/SoundEditorTrim.h"

namespace {

TrimHook& installedHook() {
    static TrimHook hook;
    return hook;
}

} // namespace

void installTrimHook(TrimHook hook) {
    installedHook() = std::move(hook);
}

bool hasTrimHook() {
    return static_cast<bool>(installedHook());
}

bool trimSoundFile(const std::string& path, double& start, double& end) {
    const TrimHook& hook = installedHook();
    return hook && hook(path, start, end);
}
