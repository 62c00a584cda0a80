#include "shell/SoundEditorCommands.h"

#include "shell/OrvenView.h"
#include "shell/RecordingCommands.h"
#include "tools/editor/DlgEditor.h"
#include "ui/SoundEditorTrim.h"
#include "ui/UiMessages.h"

namespace {

// The end-of-recording dialog's "edit the recording".
constexpr WPARAM kRecordingActionEdit = 0;

std::intptr_t runEditor(COrvenView& view, CDlgEditor& editor, const std::string& path) {
    view.sendToView(UWM_STOP, 0, 0);
    editor.m_pParentWnd = &view;
    editor.options = &view.session().audioOptions;
    editor.path = path;
    return editor.DoModal();
}

bool runTrim(COrvenView& view, const std::string& path, double& start, double& end) {
    CDlgEditor editor;
    editor.trimMode = true;
    editor.trimStart = start;
    editor.trimEnd = end;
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
        CRecordingCommands(view).afterSoundEditor();
        return 0;
    });
    view.mapMessage(UWM_RECORDING_ACTION, [&view](WPARAM action, LPARAM file) -> LRESULT {
        const auto* path = reinterpret_cast<const std::string*>(file);
        if (action != kRecordingActionEdit || !path)
            return kRecordingActionRefused;
        runSoundEditor(view, *path);
        return 0;
    });
    installTrimHook([&view](const std::string& path, double& start, double& end) {
        return runTrim(view, path, start, end);
    });
}

void unmapSoundEditorCommands() {
    installTrimHook({});
}
