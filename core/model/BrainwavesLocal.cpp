#include "core/model/BrainwavesLocal.h"

#include "core/model/Archive.h"

const char* getBrainwaveName(int kind) {
    static const char* const names[kBrainwaveKindCount] = {
        "Binaural Beat",
        "Monaural Beat",
        "Isochronic Beat",
        "Isochronic Beat (wide)",
        "Isochronic Beat (narrow)",
    };
    return kind >= 0 && kind < kBrainwaveKindCount ? names[kind] : "";
}

CBrainwavesLocal::CBrainwavesLocal() {
    strength.init(TypePropertyMode::Value, "Stength", "%", "%.0f", false, 0, 100);
    frequency.init(TypePropertyMode::Value, "Frequency", "Hz", "%.2f", true, 0.1, 100);
    resetDefaults();
}

void CBrainwavesLocal::resetDefaults() {
    enabled = false;
    kind = TypeBrainwave::BinauralBeat;
    ownFrequency = false;
    strength.setValue(40);
    frequency.setValue(4);
}

void CBrainwavesLocal::copyFrom(const CBrainwavesLocal& other) {
    enabled = other.enabled.load();
    kind = other.kind.load();
    ownFrequency = other.ownFrequency.load();
    strength.copyFrom(other.strength);
    frequency.copyFrom(other.frequency);
}

void CBrainwavesLocal::Serialize(CArchive& ar) {
    if (ar.isStoring()) {
        ar << enabled.load() << static_cast<std::int32_t>(kind.load()) << ownFrequency.load();
    } else {
        bool storedEnabled = false;
        bool storedOwn = false;
        ar >> storedEnabled;
        std::int32_t storedKind = ar.readInt32();
        ar >> storedOwn;
        if (storedKind < 0 || storedKind >= kBrainwaveKindCount)
            CArchive::throwBadFormat();
        enabled = storedEnabled;
        kind = storedKind;
        ownFrequency = storedOwn;
    }
    strength.Serialize(ar);
    frequency.Serialize(ar);
}
