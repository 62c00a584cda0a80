#pragma once

#include "ui/UiControlButtonText.h"
#include "ui/UiControlLabel.h"
#include "ui/UiControlList.h"
#include "ui/UiDialog.h"

#include <string>

class CPresetStore;
class CSegment;

inline constexpr UINT kDlgPresetsTemplate = 497;

// The presets of one segment kind: apply one to the segment, store the segment as a new one,
// overwrite, rename or remove one, open the folder and scan it again. Ends with IDOK only
// after a preset was applied.
class CDlgPresets : public CUiDialog {
public:
    static constexpr int kTitleId = 1040;
    static constexpr int kListId = 1247;
    static constexpr int kSelectId = 16;
    static constexpr int kAddId = 5;
    static constexpr int kUpdateId = 7;
    static constexpr int kRenameId = 1217;
    static constexpr int kRemoveId = 6;
    static constexpr int kOpenFolderId = 10;
    static constexpr int kRefreshId = 11;
    static constexpr int kHelpId = 1244;

    CDlgPresets();
    void setup(int category, const std::string& title, CSegment* segment, CPresetStore* store);

    void reloadList();
    void updateButtons();
    bool nameExists(const std::string& name) const;

    CUiControlList& list() { return m_list; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter never closes the dialog.
    void OnOK() override {}

private:
    LRESULT onListDoubleClick(WPARAM, LPARAM);
    std::string selectedName() const;
    void onSelect();
    void onAdd();
    void onUpdate();
    void onRename();
    void onRemove();
    void onOpenFolder();
    void onRefresh();
    void appendAndSelect(const std::string& name);

    int m_category = 0;
    std::string m_title;
    CSegment* m_segment = nullptr;
    CPresetStore* m_store = nullptr;

    CUiControlLabel m_titleLabel;
    CUiControlList m_list;
    CUiControlLabel m_hint;
    CUiControlButtonText m_buttons[9];
};
