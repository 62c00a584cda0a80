#include "tools/recorder/DlgRecorderEnd.h"

#include "core/base/FileMoves.h"
#include "core/base/FileNames.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/Services.h"
#include "res/RecorderDialogTemplates.h"
#include "ui/AppView.h"
#include "ui/FileMoveToFolder.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"
#include "ui/UiSvgIcon.h"

#include <filesystem>

namespace {

constexpr UINT_PTR kPlayTimer = 1;
constexpr const char* kCaption = "End of Recording";

struct CommandRow {
    const char* icon;
    const char* text;
};

constexpr CommandRow kRows[] = {
    {"record_end_edit.svg", "Edit the recorded file"},
    {"record_end_add_segment.svg", "Add the recorded file to the selected segment"},
    {"record_end_add_voice.svg", "Add the recorded file to a new voice track"},
    {"record_end_add_external.svg", "Add the recorded file to a new external audio track"},
    {"gen_open.svg", "Open the containing folder"},
    {"gen_del.svg", "Delete the sound file and finish"},
    {"gen_exit.svg", "Finish - I'll handle the sound file later"},
};

} // namespace

CDlgRecorderEnd::CDlgRecorderEnd(CWnd* owner)
    : CUiDialog(IDD_RECORDER_END), m_preview(*this, m_play, kPlayTimer, kCaption) {
    mapHandler<WM_TIMER>(&CDlgRecorderEnd::OnTimer);
    registerRecorderDialogTemplates();
    m_pParentWnd = owner;
    mapCommand(IDC_RECORDER_END_PLAY, [this] { m_preview.toggle(fullPath()); });
    mapCommand(IDC_RECORDER_END_MOVE, [this] { moveToFolder(); });
    mapMessage(UWM_COMMAND_ROW, [this](WPARAM wParam, LPARAM) -> LRESULT {
        runRow(static_cast<int>(wParam));
        return 0;
    });
    mapMessage(UWM_VALUE_COMMITTED, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (platform::window::borrowedPayload<CWnd>(lParam) == &m_name)
            rename(*platform::window::borrowedPayload<std::string>(wParam));
        return 0;
    });
}

CDlgRecorderEnd::~CDlgRecorderEnd() = default;

void CDlgRecorderEnd::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RECORDER_END_DONE, m_done);
    DDX_Control(pDX, IDC_RECORDER_END_NAME_CAPTION, m_nameCaption);
    DDX_Control(pDX, IDC_RECORDER_END_LOCATION_CAPTION, m_locationCaption);
    DDX_Control(pDX, IDC_RECORDER_END_LOCATION, m_location);
    DDX_Control(pDX, IDC_RECORDER_END_NAME, m_name);
    DDX_Control(pDX, IDC_RECORDER_END_PLAY, m_play);
    DDX_Control(pDX, IDC_RECORDER_END_MOVE, m_move);
    DDX_Control(pDX, IDC_RECORDER_END_COMMANDS, m_commandsPlace);
}

BOOL CDlgRecorderEnd::OnInitDialog() {
    CUiDialog::OnInitDialog();
    m_location.setText(" " + folder);
    m_name.setText(removeFileExtension(fileName));
    CRect place;
    m_commandsPlace.GetWindowRect(&place);
    ScreenToClient(&place);
    m_commands.Create(nullptr, "", WS_CHILD | WS_VISIBLE, place, this,
                      IDC_RECORDER_END_COMMANDS + 1);
    const std::string icons = getUiFolder() + "/icons/commands/";
    for (const CommandRow& row : kRows)
        m_commands.addCommand(row.text, icons, row.icon);
    m_commands.updateLayout();
    SetWindowText(kCaption);
    return TRUE;
}

int CDlgRecorderEnd::tell(const std::string& text, const std::string& details, int icon) {
    return uiMessageBox(kCaption, text, details, static_cast<UiMessageIcon>(icon), UiMessageOk);
}

// The typed text names a file in the same folder, and never one that exists.
void CDlgRecorderEnd::rename(std::string& text) {
    m_preview.stop();
    const CFileRename result = renameFileStem(folder, fileName, text);
    fileName = result.fileName;
    if (result.outcome != CFileRename::Outcome::Renamed)
        text = removeFileExtension(fileName);
}

void CDlgRecorderEnd::OnTimer(UINT_PTR id) {
    if (!m_preview.onTimer(id))
        CUiDialog::OnTimer(id);
}

void CDlgRecorderEnd::moveToFolder() {
    m_preview.stop();
    if (moveFileToChosenFolder(this, folder, fileName,
                               {kCaption, "The file was moved successfully.", true}))
        m_location.setText(" " + folder);
}

LRESULT CDlgRecorderEnd::sendAction(WPARAM action) {
    std::string path = fullPath();
    return view ? view->sendToView(UWM_RECORDING_ACTION, action, platform::window::lentL(&path))
                : kRecordingActionRefused;
}

void CDlgRecorderEnd::runRow(int row) {
    m_preview.stop();
    switch (row) {
    case kEdit:
        sendAction(0);
        break;
    case kAddToSegment:
        if (sendAction(2) == 0)
            EndDialog(IDOK);
        break;
    case kAddVoiceTrack:
        sendAction(3);
        EndDialog(IDOK);
        break;
    case kAddExternalTrack:
        sendAction(4);
        EndDialog(IDOK);
        break;
    case kOpenFolder:
        if (auto& desktop = platform::window::services().desktop;
            !desktop || !desktop->showInFolder(folder, fileName))
            tell("Failed to open the folder.", folder, exclamation);
        break;
    case kDelete: {
        std::error_code error;
        if (std::filesystem::remove(fullPath(), error))
            tell("Recorded file was deleted.", "", information);
        else
            tell("Failed to delete the recorded file.", error ? error.message() : "", exclamation);
        EndDialog(IDOK);
        break;
    }
    case kFinish:
        EndDialog(IDOK);
        break;
    default:
        break;
    }
}

void CDlgRecorderEnd::OnCancel() {
    m_preview.stop();
    EndDialog(IDCANCEL);
}
