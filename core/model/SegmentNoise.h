#pragma once
#include "core/model/Segment.h"

// Noise: brown, pink or white noise through a band filter.
class CSegmentNoise : public CSegment {
public:
    CSegmentNoise();
    void Serialize(CArchive& ar) override;
    void resetDefaults() override;
    void copyFrom(const CSegment& other) override;
    int getType() const override { return TypeTrack::Noise; }

    int colour = 1; // 0 brown, 1 pink, 2 white
    CSmartProperty smoothness;
    CSmartProperty filter;
    CSmartProperty frequency;
    CSmartProperty sharpness;
    int tuneFilter = 0; // read from old files only

protected:
    void addKindLanes(std::vector<CGraphInfo>& lanes, const CSmartProperty* property) override;
};
