#include "core/model/SegmentNatureBG.h"

#include "core/model/Archive.h"

CSegmentNatureBG::CSegmentNatureBG() {
    change.init(TypePropertyMode::Value, "Change", "minutes", "%.0f", false, 1, 10);
    transition.init(TypePropertyMode::Value, "Transition", "seconds", "%.0f", false, 1, 30);
    CSegmentNatureBG::resetDefaults();
}

void CSegmentNatureBG::resetDefaults() {
    CSegment::resetDefaults();
    files.clear();
    shuffle = true;
    change.setValue(1);
    transition.setValue(5);
}

void CSegmentNatureBG::copyFrom(const CSegment& other) {
    CSegment::copyFrom(other);
    if (const auto* nature = dynamic_cast<const CSegmentNatureBG*>(&other)) {
        files = nature->files;
        shuffle = nature->shuffle;
        change.copyFrom(nature->change);
        transition.copyFrom(nature->transition);
    }
}

void CSegmentNatureBG::Serialize(CArchive& ar) {
    CSegment::Serialize(ar);
    serializeFileList(ar, files);
    if (ar.isStoring()) {
        ar << shuffle;
        change.Serialize(ar);
        transition.Serialize(ar);
        return;
    }
    int version = ar.getDocumentVersion();
    ar >> shuffle;
    if (version <= 6000)
        ar.skip(4);
    change.Serialize(ar);
    if (version >= 7000)
        transition.Serialize(ar);
}
