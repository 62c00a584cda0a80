#pragma once
#include "core/model/Relaxed.h"
#include "core/model/SmartProperty.h"

class CArchive;

enum TypeBrainwave : int {
    BinauralBeat = 0,
    MonauralBeat = 1,
    IsochronicBeat = 2,
    IsochronicWide = 3,
    IsochronicNarrow = 4,
};
inline constexpr int kBrainwaveKindCount = 5;
const char* getBrainwaveName(int kind);

// Brainwave entrainment of one segment as the user sets it: an amplitude modulation at a beat
// frequency that follows the session stepper or the block's own frequency.
class CBrainwavesLocal {
public:
    CBrainwavesLocal();
    CBrainwavesLocal(const CBrainwavesLocal&) = delete;
    CBrainwavesLocal& operator=(const CBrainwavesLocal&) = delete;
    virtual ~CBrainwavesLocal() = default;

    virtual void Serialize(CArchive& ar);
    virtual void copyFrom(const CBrainwavesLocal& other);
    void resetDefaults();

    CRelaxed<bool> enabled = false;
    CRelaxed<int> kind = TypeBrainwave::BinauralBeat;
    CSmartProperty strength;
    CRelaxed<bool> ownFrequency = false;
    CSmartProperty frequency;
    // Set for a tone segment, whose generator makes the binaural beat itself.
    bool toneBinaural = false;
};
