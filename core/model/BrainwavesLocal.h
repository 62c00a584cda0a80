#pragma once
#include "core/model/FrameCount.h"
#include "core/model/ModulationFollower.h"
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

    void start(const CBrainwavesGlobal* stepper, FrameCount position, int sampleRate,
               FrameCount segmentStartFrame, FrameCount segmentEndFrame);
    void process(double& left, double& right);
    // Where process would change no sample (the tone makes its binaural beat itself and no
    // random walk is read), frames are counted without visiting each.
    bool needsEveryFrame() const {
        if (!enabled.load())
            return false;
        const bool ownWalk =
            ownFrequency.load() && frequency.getMode() == TypePropertyMode::AutoGraph;
        return kind.load() != TypeBrainwave::BinauralBeat || !toneBinaural || ownWalk ||
               strength.getMode() == TypePropertyMode::AutoGraph;
    }
    void skip(FrameCount frames);
    // The beat frequency at a session frame of the segment.
    double getFrequencyAt(FrameCount frame);
    // getFrequencyAt gives one value for every frame.
    bool hasSteadyFrequency() const;

    CRelaxed<bool> enabled = false;
    CRelaxed<int> kind = TypeBrainwave::BinauralBeat;
    CSmartProperty strength;
    CRelaxed<bool> ownFrequency = false;
    CSmartProperty frequency;
    // Set for a tone segment, whose generator makes the binaural beat itself.
    bool toneBinaural = false;

private:
    double ownFrequencyAt(FrameCount frame);
    const CModulationCycle& currentCycle();

    CModulationFollower run_;
    double depth_ = 0.0;
};
