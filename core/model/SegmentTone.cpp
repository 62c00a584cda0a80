#include "core/model/SegmentTone.h"

#include "core/model/Archive.h"

CSegmentTone::CSegmentTone() {
    brainwaves.toneBinaural = true;
    carrier.init(TypePropertyMode::Value, "Carrier", "Hz", "%.0f", false, 20, 20000);
    overtones.init(TypePropertyMode::Value, "Overtones", "", "%.0f", false, 0, 10);
    CSegmentTone::resetDefaults();
}

void CSegmentTone::resetDefaults() {
    CSegment::resetDefaults();
    carrier.setValue(240);
    overtones.setValue(2);
    tuneCarrier = 0;
}

void CSegmentTone::copyFrom(const CSegment& other) {
    CSegment::copyFrom(other);
    if (const auto* tone = dynamic_cast<const CSegmentTone*>(&other)) {
        carrier.copyFrom(tone->carrier);
        overtones.copyFrom(tone->overtones);
        tuneCarrier = tone->tuneCarrier;
    }
}

void CSegmentTone::addKindLanes(std::vector<CGraphInfo>& lanes, const CSmartProperty* property) {
    offerLane(lanes, "Tone ", carrier, property);
}

void CSegmentTone::Serialize(CArchive& ar) {
    CSegment::Serialize(ar);
    if (ar.isLoading()) {
        int version = ar.getDocumentVersion();
        tuneCarrier = 0;
        if (version >= 510 && version < 6000)
            tuneCarrier = ar.readInt32();
    }
    carrier.Serialize(ar);
    overtones.Serialize(ar);
}
