#include "core/engine/BreathPrompt.h"

#include "core/base/Folders.h"

namespace {
constexpr const char* kPromptNames[CBreathPrompt::kCount] = {
    "In",
    "Out",
    "Hold",
    "Breathe in",
    "Take a deep breath",
    "Take in a deep and slow breath",
    "Breathe out",
    "Breathe out slowly",
    "Breathe out the air completely",
    "Hold your breath",
    "Hold your breath and relax",
};
} // namespace

const char* CBreathPrompt::getName(int index) {
    return index >= 0 && index < kCount ? kPromptNames[index] : "";
}

const char* CBreathPrompt::getLibraryFolder() {
    return "Suggestions/ORVEN Voice/Breathwork/";
}

bool CBreathPrompt::open(int index, unsigned rate) {
    close();
    if (index < 0 || index >= kCount)
        return false;
    const std::string base =
        makeLibraryAbsolute(std::string(getLibraryFolder()) + kPromptNames[index], true);
    for (const char* extension : {".ogg", ".wav", ".mp3"}) {
        clip_ = CSoundClip::get(base + extension, rate);
        if (clip_) {
            path_ = base + extension;
            position_ = 0;
            length_ = static_cast<std::int64_t>(clip_->frames());
            index_ = index;
            open_ = true;
            return true;
        }
    }
    return false;
}

void CBreathPrompt::close() {
    clip_.reset();
    position_ = 0;
    open_ = false;
    length_ = 0;
}
