#pragma once
#include "core/model/Segment.h"

// External Audio: one sound file of the user's, played once or looped.
class CSegmentMusicExt : public CSegment {
public:
    CSegmentMusicExt();
    void Serialize(CArchive& ar) override;
    void resetDefaults() override;
    void copyFrom(const CSegment& other) override;
    int getType() const override { return TypeTrack::ExternalAudio; }
    void updateFileInfo(int sessionSeconds, int sampleRate) override;

    std::string path;
    int playMode = 0; // 0 once, 1 simple loop, 2 smooth loop
    std::string script;
};
