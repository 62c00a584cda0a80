#pragma once
#include "core/model/Segment.h"
#include "core/music/Music.h"

// Music the program composes itself: the user's composition settings, the performance
// levels the generator follows while it plays, and the composed piece.
class CSegmentMusic : public CSegment {
public:
    // Settings at their defaults; CSegments::createSegment's reset composes the first piece.
    CSegmentMusic();
    void Serialize(CArchive& ar) override;
    void resetDefaults() override;
    void copyFrom(const CSegment& other) override;
    int getType() const override { return TypeTrack::Music; }

    // Hands the choices and the constant values of the settings to the composition.
    void mapParameters();
    // Composes a new piece from the settings.
    bool generateMusic();

    int drumKit = 0;      // 0..6
    int positionMode = 0; // 0..2
    int patternMode = 0;  // 0..3
    int phraseLength = 2; // 0..4: 2^n bars per phrase

    // Read when composing.
    CSmartProperty phrases;
    CSmartProperty repetitions;
    CSmartProperty improvisation;
    CSmartProperty intervals;
    CSmartProperty density;
    // Followed while the piece plays.
    CSmartProperty harmony;
    CSmartProperty melody;
    CSmartProperty percussions;
    CSmartProperty drums;
    CSmartProperty ambience;
    CSmartProperty performers;
    CSmartProperty tempo;

    CMusic composition;

protected:
    void addKindLanes(std::vector<CGraphInfo>& lanes, const CSmartProperty* property) override;

private:
    void resetSettings();
    bool compose(const CMusicInstrumentCatalogue& catalogue);
    // The performer share is a constant of at most 127 after every store and newer load.
    void limitPerformers();
};
