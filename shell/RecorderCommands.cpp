/*
 * Connects two window messages to the recorder: one runs the recording dialog, the other carries
 * out the action chosen for a recorded file. Both handlers hold the view by reference, so it must
 * live as long as the mappings.
 */
#include "shell/RecorderCommands.h"

#include "platform/window/MessagePayload.h"
#include "shell/OrvenView.h"
#include "shell/RecorderSessionLinks.h"
#include "shell/SoundEditorCommands.h"
#include "tools/recorder/DlgRecorder.h"
#include "ui/UiMessages.h"

namespace {

enum : WPARAM {
    kActionEdit = 0,
    kActionAddToSegment = 2,
    kActionAddVoiceTrack = 3,
    kActionAddExternalTrack = 4
};

} // namespace

void mapRecorderCommands(COrvenView& view) {
    view.mapMessage(UWM_SOUND_RECORDER, [&view](WPARAM, LPARAM) -> LRESULT {
        CDlgRecorder recorder(&view);
        recorder.view = &view;
        // The script slot points into the selected segment, or is null, so that segment has to
        // stay alive until DoModal returns.
        recorder.setup(&view.session().audioOptions, recordingScriptSlot(view), {},
                       view.session().getTitle(), false);
        recorder.DoModal();
        return 0;
    });
    view.mapMessage(UWM_RECORDING_ACTION, [&view](WPARAM action, LPARAM file) -> LRESULT {
        const auto* path = platform::window::borrowedPayload<const std::string>(file);
        // Without a path there is nothing to act on, so the request is refused whatever the action
        // is.
        if (!path)
            return kRecordingActionRefused;
        switch (action) {
        case kActionEdit:
            runSoundEditor(view, *path);
            return 0;
        case kActionAddToSegment:
            return addRecordingToSelectedSegmentLink(view, *path);
        case kActionAddVoiceTrack:
        case kActionAddExternalTrack:
            return addRecordingOnNewTrackLink(view, *path, action == kActionAddExternalTrack);
        default:
            return kRecordingActionRefused;
        }
    });
}
