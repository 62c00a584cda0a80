#include "platform/audio/AudioError.h"

namespace platform::audio {

namespace {
thread_local AudioError lastError = AudioError::Ok;
} // namespace

int getLastErrorCode() {
    return static_cast<int>(lastError);
}

void setLastError(AudioError error) {
    lastError = error;
}

} // namespace platform::audio
