#pragma once
#include "core/model/ModulationCycle.h"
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

    void start(const CBilateralGlobal* stepper, unsigned position, int sampleRate,
               unsigned segmentStartFrame, unsigned segmentEndFrame);
    void process(double& left, double& right);

    CRelaxed<bool> enabled = false;
    CSmartProperty strength;
    CRelaxed<bool> invert = false;
    CRelaxed<bool> cubic = false;
    CRelaxed<bool> ownRate = false;
    CSmartProperty rate;

private:
    double segmentTime() const;
    const CModulationCycle& currentCycle();

    const CBilateralGlobal* stepper_ = nullptr;
    unsigned position_ = 0;
    int sampleRate_ = 44100;
    unsigned segmentStartFrame_ = 0;
    unsigned segmentEndFrame_ = 0;
    CModulationCycle ownCycle_;
};
