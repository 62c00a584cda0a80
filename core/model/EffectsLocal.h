#pragma once
#include "core/model/SmartProperty.h"

class CArchive;

// The six effect amounts of a segment, 0..100 %.
class CEffectsLocal {
public:
    CEffectsLocal();
    CEffectsLocal(const CEffectsLocal&) = delete;
    CEffectsLocal& operator=(const CEffectsLocal&) = delete;
    virtual ~CEffectsLocal() = default;

    virtual void Serialize(CArchive& ar);
    virtual void copyFrom(const CEffectsLocal& other);
    void resetDefaults();

    CSmartProperty enhance;
    CSmartProperty reverb;
    CSmartProperty echo;
    CSmartProperty chorus;
    CSmartProperty lowFilter;
    CSmartProperty highFilter;
};
