#include "core/model/SegmentNoise.h"

#include "core/model/Archive.h"

CSegmentNoise::CSegmentNoise() {
    smoothness.init(TypePropertyMode::Value, "Smoothness", "%", "%.0f", false, 0, 100);
    filter.init(TypePropertyMode::Value, "Filter", "%", "%.0f", false, 0, 100);
    frequency.init(TypePropertyMode::Value, "Frequency", "Hz", "%.0f", false, 100, 3000);
    sharpness.init(TypePropertyMode::Value, "Sharpness", "%", "%.0f", false, 0, 100);
    CSegmentNoise::resetDefaults();
}

void CSegmentNoise::resetDefaults() {
    CSegment::resetDefaults();
    colour = 1;
    smoothness.setValue(50);
    filter.setValue(0);
    frequency.setValue(1000);
    sharpness.setValue(50);
    tuneFilter = 0;
}

void CSegmentNoise::copyFrom(const CSegment& other) {
    CSegment::copyFrom(other);
    if (const auto* noise = dynamic_cast<const CSegmentNoise*>(&other)) {
        colour = noise->colour;
        smoothness.copyFrom(noise->smoothness);
        filter.copyFrom(noise->filter);
        frequency.copyFrom(noise->frequency);
        sharpness.copyFrom(noise->sharpness);
        tuneFilter = noise->tuneFilter; // the generator holds its filter by it
    }
}

void CSegmentNoise::addKindLanes(std::vector<CGraphInfo>& lanes, const CSmartProperty* property) {
    offerLane(lanes, "Noise ", smoothness, property);
    offerLane(lanes, "Noise ", filter, property);
    offerLane(lanes, "Noise ", frequency, property);
    offerLane(lanes, "Noise ", sharpness, property);
}

void CSegmentNoise::Serialize(CArchive& ar) {
    CSegment::Serialize(ar);
    if (ar.isStoring())
        ar << static_cast<std::int32_t>(colour);
    else
        colour = readEnumeration(ar, 3);
    smoothness.Serialize(ar);
    filter.Serialize(ar);
    frequency.Serialize(ar);
    sharpness.Serialize(ar);
    if (ar.isLoading()) {
        int version = ar.getDocumentVersion();
        tuneFilter = 0;
        if (version >= 510 && version < 6000)
            tuneFilter = ar.readInt32();
    }
}
