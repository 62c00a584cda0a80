/*
 * Opens the sound editor as a modal dialog, either on the file selected in the properties pane or
 * in trim mode for a caller that wants new trim times. Both ways go through runEditor, which stops
 * playback before it sets up the editor.
 */
#include "shell/SoundEditorCommands.h"

#include "shell/OrvenView.h"
#include "shell/RecordingCommands.h"
#include "tools/editor/DlgEditor.h"
#include "tools/recorder/DlgRecorder.h"
#include "ui/SoundEditorTrim.h"
#include "ui/UiMessages.h"

namespace {

std::intptr_t runEditor(COrvenView& view, CDlgEditor& editor, const std::string& path) {
    view.sendToView(UWM_STOP, 0, 0);
    editor.m_pParentWnd = &view;
    editor.options = &view.session().audioOptions;
    editor.path = path;
    // Record and insert: the script recorder over the editor, into the editor's own file.
    editor.recorder = [&view, &editor](const CAudioOptions& options, const std::string& take) {
        CDlgRecorder recorder(&editor);
        recorder.view = &view;
        recorder.setup(&options, nullptr, take, {}, true);
        recorder.DoModal();
    };
    // Blocks until the editor closes, so the references held by the recorder callback stay valid
    // while the editor uses it.
    return editor.DoModal();
}

bool runTrim(COrvenView& view, const std::string& path, double& start, double& end) {
    CDlgEditor editor;
    editor.trimMode = true;
    editor.trimStart = start;
    editor.trimEnd = end;
    // After a cancel, start and end keep the values the caller passed in.
    if (runEditor(view, editor, path) != IDOK)
        return false;
    start = editor.trimStart;
    end = editor.trimEnd;
    return true;
}

} // namespace

void runSoundEditor(COrvenView& view, const std::string& path) {
    CDlgEditor editor;
    runEditor(view, editor, path);
}

void mapSoundEditorCommands(COrvenView& view) {
    view.mapMessage(UWM_SOUND_EDITOR, [&view](WPARAM, LPARAM) -> LRESULT {
        runSoundEditor(view, view.propertiesPane().getSelectedFile());
        // Runs once the editor has closed, when its edits to the file are over.
        CRecordingCommands(view).afterSoundEditor();
        return 0;
    });
    installTrimHook([&view](const std::string& path, double& start, double& end) {
        return runTrim(view, path, start, end);
    });
}

void unmapSoundEditorCommands() {
    // The hook refers to the view, so it has to be removed before the view is destroyed.
    installTrimHook({});
}
