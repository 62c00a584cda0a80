#pragma once

#include "dialogs/properties/DlgPropertiesChoice.h"

inline constexpr UINT kDlgSegmentNoiseTemplate = 347;

// The sound panel of a noise segment: its colour and four live rows.
class CDlgSegmentNoise : public CDlgPropertiesChoice {
public:
    CDlgSegmentNoise();

protected:
    int* choiceOf(CSegment* segment) const override;
    std::vector<CSmartProperty*> propertiesOf(CSegment* segment) const override;
};
