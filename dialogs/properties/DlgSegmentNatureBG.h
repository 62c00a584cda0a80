#pragma once

#include "dialogs/properties/DlgPropertiesFileList.h"
#include "dialogs/properties/UiProperty.h"

inline constexpr UINT kDlgSegmentNatureBGTemplate = 344;

// The sound panel of a nature segment: its list of sounds, whether they are shuffled, and
// how often and how softly one sound changes to the next.
class CDlgSegmentNatureBG : public CDlgPropertiesFileList {
public:
    static constexpr int kChangeId = 20076;
    static constexpr int kTransitionId = 20077;

    CDlgSegmentNatureBG();
    void setSegment(CSegment* segment) override;
    void changePlayState() override;

    CUiProperty& changeRow() { return m_change; }
    CUiProperty& transitionRow() { return m_transition; }

protected:
    std::vector<CFileListEntry>* filesOf(CSegment* segment) const override;
    void orderChosen(int position) override;

    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy);

private:
    CUiProperty m_change;
    CUiProperty m_transition;
};
