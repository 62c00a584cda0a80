/*
 * Declares a dialog that edits a random walk through a pointer it does not own. Two rows show
 * working copies of the limits, and a drop list shows the rate. The caller names the walk with
 * setAutoGraph and then opens the dialog.
 */
#pragma once

#include "core/model/SmartProperty.h"
#include "dialogs/properties/UiProperty.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlDroplist.h"
#include "ui/UiControlLabel.h"
#include "ui/UiDialog.h"

#include <string>

inline constexpr UINT kDlgAutoGraphTemplate = 355;

// "Auto-Graph": the limits and change rate of one parameter's random walk. The rate is
// stored as soon as it is picked, the limits only on OK.
class CDlgAutoGraph : public CUiDialog {
public:
    static constexpr int kTitleId = 1040;
    static constexpr int kRateLabelId = 1044;
    static constexpr int kRateListId = 1132;
    // The frames are template items that give the rows their place; kLowerRowId and kUpperRowId
    // are the ids of the rows created there.
    static constexpr int kLowerFrameId = 1249;
    static constexpr int kUpperFrameId = 1203;
    static constexpr int kHelpId = 1012;
    static constexpr UINT kLowerRowId = 1000;
    static constexpr UINT kUpperRowId = 1001;

    explicit CDlgAutoGraph(CWnd* owner = nullptr);

    void setAutoGraph(CAutoGraph* autoGraph, const std::string& propertyName,
                      const std::string& unitText);

    CUiProperty& lowerRow() { return m_lowerRow; }
    CUiProperty& upperRow() { return m_upperRow; }
    CUiControlDroplist& rateList() { return m_rateList; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void initRow(CSmartProperty& limit, const char* name, double value);
    LRESULT onRowChanged(WPARAM row, LPARAM);
    void onHelp();

    // Stays null until setAutoGraph is called, so the code checks it before reading or storing.
    CAutoGraph* m_autoGraph = nullptr;
    std::string m_propertyName;
    std::string m_unitText;
    // The rows edit these two, so a limit reaches the walk only through OnOK.
    CSmartProperty m_lowerLimit;
    CSmartProperty m_upperLimit;
    CUiProperty m_lowerRow;
    CUiProperty m_upperRow;
    CUiControlLabel m_title;
    CUiControlLabel m_rateLabel;
    CUiControlDroplist m_rateList;
    CUiControlButtonText m_ok;
    CUiControlButtonText m_help;
    // True only while onRowChanged is adjusting the limits.
    bool m_coupling = false;
};
