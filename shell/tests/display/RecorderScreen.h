#pragma once

// The script recorder as its end-to-end tests see it: points of its client area at a display
// scale of 1 and the recording device that records what a sink plays.

#include "core/engine/Recorder.h"

#include <string>

namespace recorderscreen {

constexpr int kRecordX = 34, kRecordY = 30;
constexpr int kSpeedListX = 197, kSpeedListY = 80;
constexpr int kScriptX = 200, kScriptY = 250;

// The option's index of the sink's monitor, -1 when there is none.
inline int recordingDeviceOf(const std::string& sinkName) {
    std::string name;
    bool isDefault = false, isEnabled = false;
    for (int i = 0; CRecorder::getDeviceInfo(i, name, isDefault, isEnabled); ++i)
        if (name == "Monitor of " + sinkName)
            return i;
    return -1;
}

} // namespace recorderscreen
