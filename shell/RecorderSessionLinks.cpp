#include "shell/RecorderSessionLinks.h"

#include "ui/UiMessages.h"

std::string* recordingScriptSlot(COrvenView&) {
    return nullptr;
}

LRESULT addRecordingToSelectedSegmentLink(COrvenView&, const std::string&) {
    return kRecordingActionRefused;
}

LRESULT addRecordingOnNewTrackLink(COrvenView&, const std::string&, bool) {
    return kRecordingActionRefused;
}
