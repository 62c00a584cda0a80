#pragma once

#include "dialogs/properties/DlgPropertiesBase.h"
#include "dialogs/properties/UiProperty.h"
#include "ui/UiControlSeparator.h"

inline constexpr UINT kDlgPropertiesEffectsTemplate = 430;

// The six effect amounts of any segment; all stay live while the session plays.
class CDlgPropertiesEffects : public CDlgPropertiesBase {
public:
    CDlgPropertiesEffects();
    void setSegment(CSegment* segment) override;
    void changePlayState() override;

    // Enhance, Reverb, Echo, Chorus, Low filter, High filter.
    CUiProperty& row(int index) { return m_rows[index]; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy);

private:
    CUiProperty m_rows[6];
    CUiControlSeparator m_separator;
};
