#pragma once
#include "core/model/ModulationCycle.h"
#include "core/model/Relaxed.h"
#include "core/model/SmartProperty.h"

class CArchive;
class CBrainwavesGlobal;

enum TypeBrainwave : int {
    BinauralBeat = 0,
    MonauralBeat = 1,
    IsochronicBeat = 2,
    IsochronicWide = 3,
    IsochronicNarrow = 4,
};
inline constexpr int kBrainwaveKindCount = 5;
const char* getBrainwaveName(int kind);

// Brainwave entrainment of one segment: an amplitude modulation at a beat frequency that
// follows the session stepper or the block's own frequency.
class CBrainwavesLocal {
public:
    CBrainwavesLocal();
    CBrainwavesLocal(const CBrainwavesLocal&) = delete;
    CBrainwavesLocal& operator=(const CBrainwavesLocal&) = delete;
    virtual ~CBrainwavesLocal() = default;

    virtual void Serialize(CArchive& ar);
    virtual void copyFrom(const CBrainwavesLocal& other);
    void resetDefaults();

    void start(const CBrainwavesGlobal* stepper, unsigned position, int sampleRate,
               unsigned segmentStartFrame, unsigned segmentEndFrame);
    void process(double& left, double& right);
    double getFrequency();

    CRelaxed<bool> enabled = false;
    CRelaxed<int> kind = TypeBrainwave::BinauralBeat;
    CSmartProperty strength;
    CRelaxed<bool> ownFrequency = false;
    CSmartProperty frequency;
    // Set for a tone segment, whose generator makes the binaural beat itself.
    bool toneBinaural = false;

private:
    double segmentTime() const {
        if (segmentEndFrame_ <= segmentStartFrame_)
            return 0.0;
        return (static_cast<double>(position_) - segmentStartFrame_) /
               (static_cast<double>(segmentEndFrame_) - segmentStartFrame_);
    }
    const CModulationCycle& currentCycle();

    const CBrainwavesGlobal* stepper_ = nullptr;
    unsigned position_ = 0;
    int sampleRate_ = 44100;
    unsigned segmentStartFrame_ = 0;
    unsigned segmentEndFrame_ = 0;
    CModulationCycle ownCycle_;
    double depth_ = 0.0;
};
