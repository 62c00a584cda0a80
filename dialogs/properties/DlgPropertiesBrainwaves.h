#pragma once

#include "dialogs/properties/DlgPropertiesModulation.h"

inline constexpr UINT kDlgPropertiesBrainwavesTemplate = 334;

// Brainwave entrainment of any segment: mode, kind of beat, Frequency and Strength.
class CDlgPropertiesBrainwaves : public CDlgPropertiesModulation {
public:
    static constexpr int kTypeListId = 1050;

    CDlgPropertiesBrainwaves();
    // Also forgets the segment of the document before.
    void setDocument(COrvenDoc* document) override;
    void changePlayState() override;

    CUiControlDroplist& typeList() { return m_typeList; }

protected:
    CRelaxed<bool>& enabledFlag(CSegment& segment) const override;
    CRelaxed<bool>& ownFlag(CSegment& segment) const override;
    CSmartProperty& upperProperty(CSegment& segment) const override;
    CSmartProperty& strengthProperty(CSegment& segment) const override;
    void showBlock(CSegment& segment) override;
    bool strengthIsInert(CSegment& segment) const override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    CUiControlLabel m_typeLabel;
    CUiControlDroplist m_typeList;
};
