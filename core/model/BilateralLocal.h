#pragma once
#include "core/model/Relaxed.h"
#include "core/model/SmartProperty.h"

class CArchive;

// Bilateral sound of one segment as the user sets it: a left-right movement at a rate in cycles per
// minute.
class CBilateralLocal {
public:
    CBilateralLocal();
    CBilateralLocal(const CBilateralLocal&) = delete;
    CBilateralLocal& operator=(const CBilateralLocal&) = delete;
    virtual ~CBilateralLocal() = default;

    virtual void Serialize(CArchive& ar);
    virtual void copyFrom(const CBilateralLocal& other);
    void resetDefaults();

    CRelaxed<bool> enabled = false;
    CSmartProperty strength;
    CRelaxed<bool> invert = false;
    CRelaxed<bool> cubic = false;
    CRelaxed<bool> ownRate = false;
    CSmartProperty rate;
};
