#pragma once

#include "platform/window/Static.h"
#include "ui/SoundFilePreview.h"
#include "ui/UiCommands.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlEdit.h"
#include "ui/UiControlLabel.h"
#include "ui/UiDialog.h"

#include <string>

class CAppView;

// "End of Recording": rename, play, move, edit or delete the new file, or hand it to the
// session through the view.
class CDlgRecorderEnd : public CUiDialog {
public:
    enum Row {
        kEdit,
        kAddToSegment,
        kAddVoiceTrack,
        kAddExternalTrack,
        kOpenFolder,
        kDelete,
        kFinish
    };

    explicit CDlgRecorderEnd(CWnd* owner = nullptr);
    ~CDlgRecorderEnd() override;

    // Set before DoModal; folder and fileName follow a rename or a move.
    CAppView* view = nullptr;
    std::string folder;
    std::string fileName;

    bool isPlaying() const { return m_preview.isPlaying(); }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR id);
    void OnOK() override {}
    void OnCancel() override;

private:
    std::string fullPath() const { return folder + "/" + fileName; }
    void rename(std::string& text);
    void moveToFolder();
    void runRow(int row);
    LRESULT sendAction(WPARAM action);
    int tell(const std::string& text, const std::string& details, int icon);

    CUiControlLabel m_done, m_nameCaption, m_locationCaption, m_location;
    CUiControlEdit m_name;
    CUiControlButtonText m_play, m_move;
    CStatic m_commandsPlace;
    CUiCommands m_commands;
    CSoundFilePreview m_preview;
};
