#include "core/model/EffectsLocal.h"

#include "core/model/Archive.h"

CEffectsLocal::CEffectsLocal() {
    enhance.init(TypePropertyMode::Value, "Enhance", "%", "%.0f", false, 0, 100);
    reverb.init(TypePropertyMode::Value, "Reverb", "%", "%.0f", false, 0, 100);
    echo.init(TypePropertyMode::Value, "Echo", "%", "%.0f", false, 0, 100);
    chorus.init(TypePropertyMode::Value, "Chorus", "%", "%.0f", false, 0, 100);
    lowFilter.init(TypePropertyMode::Value, "Low filter", "%", "%.0f", false, 0, 100);
    highFilter.init(TypePropertyMode::Value, "High filter", "%", "%.0f", false, 0, 100);
    resetDefaults();
}

void CEffectsLocal::resetDefaults() {
    for (CSmartProperty* amount : {&enhance, &reverb, &echo, &chorus, &lowFilter, &highFilter})
        amount->setValue(0);
}

void CEffectsLocal::copyFrom(const CEffectsLocal& other) {
    enhance.copyFrom(other.enhance);
    reverb.copyFrom(other.reverb);
    echo.copyFrom(other.echo);
    chorus.copyFrom(other.chorus);
    lowFilter.copyFrom(other.lowFilter);
    highFilter.copyFrom(other.highFilter);
}

void CEffectsLocal::Serialize(CArchive& ar) {
    enhance.Serialize(ar);
    reverb.Serialize(ar);
    echo.Serialize(ar);
    chorus.Serialize(ar);
    // The filters came with version 6036.
    if (ar.isStoring() || ar.getDocumentVersion() > 6035) {
        lowFilter.Serialize(ar);
        highFilter.Serialize(ar);
    }
}
