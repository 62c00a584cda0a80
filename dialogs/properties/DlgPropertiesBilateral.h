/*
 * Declares the bilateral panel, which reuses the modulation panel and overrides the accessors that
 * tell it which flags and properties of a segment to edit.
 */
#pragma once

#include "dialogs/properties/DlgPropertiesModulation.h"
#include "ui/UiControlCheckbox.h"

inline constexpr UINT kDlgPropertiesBilateralTemplate = 333;

// Bilateral movement of any segment: mode, Rate, Strength and the two direction flags.
class CDlgPropertiesBilateral : public CDlgPropertiesModulation {
public:
    // The template, the command handlers and DoDataExchange all use these two ids, so a box is
    // found and answered only while they agree.
    static constexpr int kInverseId = 1036;
    static constexpr int kAlternateId = 1037;

    CDlgPropertiesBilateral();

    CUiControlCheckbox& inverseBox() { return m_inverse; }
    CUiControlCheckbox& alternateBox() { return m_alternate; }

protected:
    CRelaxed<bool>& enabledFlag(CSegment& segment) const override;
    CRelaxed<bool>& ownFlag(CSegment& segment) const override;
    CSmartProperty& upperProperty(CSegment& segment) const override;
    CSmartProperty& strengthProperty(CSegment& segment) const override;
    void showBlock(CSegment& segment) override;

    void DoDataExchange(CDataExchange* pDX) override;

private:
    CUiControlCheckbox m_inverse;
    CUiControlCheckbox m_alternate;
};
