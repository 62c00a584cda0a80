/*
 * Offers the caller's names as rows and reports the clicked one in chosenIndex. The names must be
 * filled in before the dialog opens, because OnInitDialog builds the rows from them. A click
 * arrives as a row message and closes the dialog.
 */
#include "dialogs/DlgTrackType.h"

#include "core/base/TimeTexts.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"
#include "ui/UiMessages.h"
#include "ui/UiSvgIcon.h"

namespace {

constexpr int kListFrameId = 1272;

void registerTrackTypeTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.caption = "Select New Track Type";
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        dialog.cx = 144;
        dialog.cy = 165;
        dialog.items = {{"Static", "", kListFrameId, WS_CHILD, 0, 0, 143, 164}};
        platform::window::registerDialogTemplate(kDlgTrackTypeTemplate, dialog);
    });
}

} // namespace

CDlgTrackType::CDlgTrackType() : CUiDialog(kDlgTrackTypeTemplate) {
    registerTrackTypeTemplate();
    mapMessage(UWM_COMMAND_ROW, [this](WPARAM wParam, LPARAM) -> LRESULT {
        // Rows are the client height divided evenly, so the pixels below the last row
        // report a row past the end.
        const int row = static_cast<int>(wParam);
        // With five names, rows 0 to 4 are kept and row 5 becomes -1. The dialog ends with IDOK
        // either way, so the caller has to check the index too.
        chosenIndex = row >= 0 && row < static_cast<int>(names.size()) ? row : -1;
        EndDialog(IDOK);
        return 0;
    });
}

BOOL CDlgTrackType::OnInitDialog() {
    CUiDialog::OnInitDialog();
    CRect frame;
    // The placeholder is created hidden and only marks the list's place.
    if (CWnd* placeholder = GetDlgItem(kListFrameId)) {
        placeholder->GetWindowRect(&frame);
        ScreenToClient(&frame);
    }
    m_list.Create(nullptr, "", WS_CHILD | WS_VISIBLE, frame, this, kTrackTypeListId);
    const std::string folder = getUiFolder() + "/icons/icons track types/";
    // The icon number is the name's position: the third name gets track_type_2.svg.
    for (std::size_t i = 0; i < names.size(); ++i)
        m_list.addCommand(names[i], folder,
                          formatStdString("track_type_%d.svg", static_cast<int>(i)));
    m_list.updateLayout();
    chosenIndex = -1;
    return TRUE;
}
