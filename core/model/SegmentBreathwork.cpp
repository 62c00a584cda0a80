#include "core/model/SegmentBreathwork.h"

#include "core/model/Archive.h"

CSegmentBreathwork::CSegmentBreathwork() {
    cycle.init(TypePropertyMode::Value, "Cycle", "seconds", "%.0f", false, 8, 60);
    voice.init(TypePropertyMode::Value, "Voice", "%", "%.0f", false, 0, 100);
    breathing.init(TypePropertyMode::Value, "Breathing", "%", "%.0f", false, 0, 100);
    heartbeatLevel.init(TypePropertyMode::Value, "Heartbeat", "%", "%.0f", false, 0, 100);
    heartbeatRate.init(TypePropertyMode::Value, "Heartbeat", "BPM", "%.0f", false, 40, 90);
    CSegmentBreathwork::resetDefaults();
}

void CSegmentBreathwork::resetDefaults() {
    CSegment::resetDefaults();
    pattern = 0;
    cycle.setValue(12);
    voice.setValue(100);
    breathing.setValue(50);
    heartbeatLevel.setValue(25);
    heartbeatRate.setValue(72);
    setFades(1, 0.0);
}

void CSegmentBreathwork::copyFrom(const CSegment& other) {
    CSegment::copyFrom(other);
    if (const auto* breath = dynamic_cast<const CSegmentBreathwork*>(&other)) {
        pattern = breath->pattern;
        cycle.copyFrom(breath->cycle);
        voice.copyFrom(breath->voice);
        breathing.copyFrom(breath->breathing);
        heartbeatLevel.copyFrom(breath->heartbeatLevel);
        heartbeatRate.copyFrom(breath->heartbeatRate);
    }
}

void CSegmentBreathwork::addKindLanes(std::vector<CGraphInfo>& lanes,
                                      const CSmartProperty* property) {
    for (CSmartProperty* p : {&cycle, &voice, &breathing, &heartbeatLevel, &heartbeatRate})
        offerLane(lanes, "Breathwork ", *p, property);
}

void CSegmentBreathwork::Serialize(CArchive& ar) {
    CSegment::Serialize(ar);
    bool complete = ar.isStoring() || ar.getDocumentVersion() >= 431;
    if (ar.isStoring())
        ar << static_cast<std::int32_t>(pattern);
    else
        pattern = readEnumeration(ar, kBreathPatternCount);
    cycle.Serialize(ar);
    if (complete)
        voice.Serialize(ar);
    breathing.Serialize(ar);
    if (complete) {
        heartbeatLevel.Serialize(ar);
        heartbeatRate.Serialize(ar);
    }
}
