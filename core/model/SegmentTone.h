#pragma once
#include "core/model/Segment.h"

// Tone: a carrier with overtones; its generator makes a binaural beat itself.
class CSegmentTone : public CSegment {
public:
    CSegmentTone();
    void Serialize(CArchive& ar) override;
    void resetDefaults() override;
    void copyFrom(const CSegment& other) override;
    int getType() const override { return TypeTrack::Tone; }

    CSmartProperty carrier;
    CSmartProperty overtones;
    int tuneCarrier = 0; // read from old files only

protected:
    void addKindLanes(std::vector<CGraphInfo>& lanes, const CSmartProperty* property) override;
};
