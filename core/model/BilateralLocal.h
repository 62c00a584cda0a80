#pragma once
#include "core/model/FrameCount.h"
#include "core/model/ModulationFollower.h"
#include "core/model/Relaxed.h"
#include "core/model/SmartProperty.h"

class CArchive;
class CBilateralGlobal;

// Bilateral sound of one segment: a left-right movement at a rate in cycles per minute.
class CBilateralLocal {
public:
    CBilateralLocal();
    CBilateralLocal(const CBilateralLocal&) = delete;
    CBilateralLocal& operator=(const CBilateralLocal&) = delete;
    virtual ~CBilateralLocal() = default;

    virtual void Serialize(CArchive& ar);
    virtual void copyFrom(const CBilateralLocal& other);
    void resetDefaults();

    void start(const CBilateralGlobal* stepper, FrameCount position, int sampleRate,
               FrameCount segmentStartFrame, FrameCount segmentEndFrame);
    void process(double& left, double& right);

    CRelaxed<bool> enabled = false;
    CSmartProperty strength;
    CRelaxed<bool> invert = false;
    CRelaxed<bool> cubic = false;
    CRelaxed<bool> ownRate = false;
    CSmartProperty rate;

private:
    const CModulationCycle& currentCycle();

    CModulationFollower run_;
};
