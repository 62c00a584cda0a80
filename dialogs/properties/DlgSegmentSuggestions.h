#pragma once

#include "dialogs/properties/DlgPropertiesFileList.h"
#include "dialogs/properties/UiProperty.h"

inline constexpr UINT kDlgSegmentSuggestionsTemplate = 329;

// The sound panel of a voice segment: its list of spoken files, their order and the Gap
// between them. The segment's length follows its files and Gap.
class CDlgSegmentSuggestions : public CDlgPropertiesFileList {
public:
    static constexpr int kGapId = 20075;
    // Runs while the panel holds a voice segment.
    static constexpr UINT_PTR kGapWatchTimer = 100;
    static constexpr UINT kGapWatchMs = 100;

    CDlgSegmentSuggestions();
    void setSegment(CSegment* segment) override;
    void changePlayState() override;
    std::string getSelectedFile() const override;

    CUiProperty& gapRow() { return m_gap; }

protected:
    std::vector<CFileListEntry>* filesOf(CSegment* segment) const override;
    void filesAddedOrRemoved() override { updateSegmentFileInfo(); }
    void orderChosen(int position) override;

    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);

private:
    CUiProperty m_gap;
    double m_lastGap = 0.0;
};
