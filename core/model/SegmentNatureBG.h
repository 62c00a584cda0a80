#pragma once
#include "core/model/Segment.h"

// Nature: background sounds from the sound library, changed every few minutes.
class CSegmentNatureBG : public CSegment {
public:
    CSegmentNatureBG();
    void Serialize(CArchive& ar) override;
    void resetDefaults() override;
    void copyFrom(const CSegment& other) override;
    int getType() const override { return TypeTrack::Nature; }

    std::vector<CFileListEntry> files;
    bool shuffle = true;
    CSmartProperty change;
    CSmartProperty transition;
};
