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
        if (reader_.open(base + extension, rate, false, true)) {
            path_ = base + extension;
            length_ = reader_.getLength();
            index_ = index;
            open_ = true;
            return true;
        }
    }
    return false;
}

void CBreathPrompt::close() {
    reader_.close();
    open_ = false;
    length_ = 0;
}
