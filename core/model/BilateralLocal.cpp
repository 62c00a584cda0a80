#include "core/model/BilateralLocal.h"

#include "core/model/Archive.h"

CBilateralLocal::CBilateralLocal() {
    strength.init(TypePropertyMode::Value, "Stength", "%", "%.0f", false, 0, 100);
    rate.init(TypePropertyMode::Value, "Rate", "CPM", "%.0f", false, 1, 1200);
    resetDefaults();
}

void CBilateralLocal::resetDefaults() {
    enabled = false;
    invert = false;
    cubic = false;
    ownRate = false;
    strength.setValue(100);
    rate.setValue(60);
}

void CBilateralLocal::copyFrom(const CBilateralLocal& other) {
    enabled = other.enabled.load();
    invert = other.invert.load();
    cubic = other.cubic.load();
    ownRate = other.ownRate.load();
    strength.copyFrom(other.strength);
    rate.copyFrom(other.rate);
}

void CBilateralLocal::Serialize(CArchive& ar) {
    if (ar.isStoring()) {
        ar << enabled.load() << invert.load() << cubic.load() << ownRate.load();
        strength.Serialize(ar);
        rate.Serialize(ar);
        return;
    }
    bool flags[4] = {};
    for (bool& flag : flags)
        ar >> flag;
    enabled = flags[0];
    invert = flags[1];
    cubic = flags[2];
    ownRate = flags[3];
    strength.Serialize(ar);
    if (ar.getDocumentVersion() < 6000) {
        CSmartProperty dropped;
        dropped.Serialize(ar);
    }
    rate.Serialize(ar);
}
