#pragma once

#include "dialogs/properties/DlgPropertiesChoice.h"

inline constexpr UINT kDlgSegmentBreathworkTemplate = 348;

// The sound panel of a breathwork segment: its pattern and five live rows, top to bottom
// Cycle, Voice, Breathing, Heartbeat level and Heartbeat rate.
class CDlgSegmentBreathwork : public CDlgPropertiesChoice {
public:
    CDlgSegmentBreathwork();

protected:
    int* choiceOf(CSegment* segment) const override;
    std::vector<CSmartProperty*> propertiesOf(CSegment* segment) const override;
};
