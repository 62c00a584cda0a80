#pragma once
#include "core/model/Segment.h"

// Voice: spoken suggestions from a list of files with a gap between them.
class CSegmentSuggestions : public CSegment {
public:
    CSegmentSuggestions();
    void Serialize(CArchive& ar) override;
    void resetDefaults() override;
    void copyFrom(const CSegment& other) override;
    int getType() const override { return TypeTrack::Voice; }
    void updateFileInfo(int sessionSeconds, int sampleRate) override;

    std::vector<CFileListEntry> files;
    int order = 0; // 0 list order, 1 random
    CSmartProperty gap;
    std::string script;
};
