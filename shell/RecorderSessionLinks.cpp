/*
 * Thin adapters that make a short-lived CRecordingCommands for each call and pass the recorder's
 * requests on to it.
 */
#include "shell/RecorderSessionLinks.h"

#include "core/model/TrackTypes.h"
#include "shell/RecordingCommands.h"
#include "ui/UiMessages.h"

// The pointer leads into the segment, not into the temporary command object, so it stays usable
// until that segment goes away.
std::string* recordingScriptSlot(COrvenView& view) {
    return CRecordingCommands(view).recorderSegmentSlot();
}

LRESULT addRecordingToSelectedSegmentLink(COrvenView& view, const std::string& path) {
    return CRecordingCommands(view).addRecordingToSelectedSegment(path) ? 0
                                                                        : kRecordingActionRefused;
}

LRESULT addRecordingOnNewTrackLink(COrvenView& view, const std::string& path, bool externalAudio) {
    CRecordingCommands(view).addRecordingOnNewTrack(path, externalAudio ? TypeTrack::ExternalAudio
                                                                        : TypeTrack::Voice);
    return 0;
}
