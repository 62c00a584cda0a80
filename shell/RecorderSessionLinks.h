#pragma once

#include "platform/window/WinTypes.h"

#include <string>

class COrvenView;

// Where a recording meets the session, through the view's recording commands.

// The script text of the selected voice or external-audio segment; null for any other.
std::string* recordingScriptSlot(COrvenView& view);
// 0 once the file is the selected segment's, else kRecordingActionRefused.
LRESULT addRecordingToSelectedSegmentLink(COrvenView& view, const std::string& path);
// 0 once the file is on a new voice (or external-audio) track, else kRecordingActionRefused.
LRESULT addRecordingOnNewTrackLink(COrvenView& view, const std::string& path, bool externalAudio);
