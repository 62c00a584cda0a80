#pragma once

#include "dialogs/properties/DlgPropertiesBase.h"
#include "dialogs/properties/UiProperty.h"

inline constexpr UINT kDlgSegmentToneTemplate = 346;

// The sound panel of a tone segment: Carrier and Overtones, both live while playing.
class CDlgSegmentTone : public CDlgPropertiesBase {
public:
    static constexpr int kCarrierId = 20078;
    static constexpr int kOvertonesId = 20079;

    CDlgSegmentTone();
    void setSegment(CSegment* segment) override;
    void changePlayState() override;

    CUiProperty& carrierRow() { return m_carrier; }
    CUiProperty& overtonesRow() { return m_overtones; }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy);

private:
    CUiProperty m_carrier;
    CUiProperty m_overtones;
};
