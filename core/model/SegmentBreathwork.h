#pragma once
#include "core/model/Segment.h"

inline constexpr int kBreathPatternCount = 10;

// Breathwork: guided breathing with spoken prompts, breath sound and heartbeat.
class CSegmentBreathwork : public CSegment {
public:
    CSegmentBreathwork();
    void Serialize(CArchive& ar) override;
    void resetDefaults() override;
    void copyFrom(const CSegment& other) override;
    int getType() const override { return TypeTrack::Breathwork; }

    int pattern = 0;
    CSmartProperty cycle;
    CSmartProperty voice;
    CSmartProperty breathing;
    CSmartProperty heartbeatLevel;
    CSmartProperty heartbeatRate;

protected:
    void addKindLanes(std::vector<CGraphInfo>& lanes, const CSmartProperty* property) override;
};
