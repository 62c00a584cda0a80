#include "core/model/SegmentSuggestions.h"

#include <cmath>

#include "core/base/Folders.h"
#include "core/model/Archive.h"
#include "core/model/FileDurationProbe.h"

CSegmentSuggestions::CSegmentSuggestions() {
    gap.init(TypePropertyMode::Value, "Gap", "seconds", "%.0f", false, 0, 30);
    CSegmentSuggestions::resetDefaults();
}

void CSegmentSuggestions::resetDefaults() {
    CSegment::resetDefaults();
    files.clear();
    order = 0;
    gap.setValue(8);
    script.clear();
    setFades(1, 0.0);
}

void CSegmentSuggestions::copyFrom(const CSegment& other) {
    CSegment::copyFrom(other);
    if (const auto* voice = dynamic_cast<const CSegmentSuggestions*>(&other)) {
        files = voice->files;
        order = voice->order;
        gap.copyFrom(voice->gap);
        script = voice->script;
    }
}

void CSegmentSuggestions::updateFileInfo(int, int) {
    assertStopped();
    if (order != 0) {
        fileDuration = 0.0; // a shuffled list has no fixed length
        return;
    }
    double total = 0.0;
    for (const CFileListEntry& file : files) {
        double seconds = 0.0;
        std::string error;
        // A file that cannot be measured would shorten the segment it was saved with:
        // leave the length as the user set it instead.
        if (!probeFileDuration(makeLibraryAbsolute(file.path, file.libraryRelative), seconds,
                               error)) {
            fileDuration = 0.0;
            return;
        }
        total += seconds;
    }
    fileDuration = 0.0;
    if (total == 0.0)
        return;
    fileDuration =
        std::floor((static_cast<double>(files.size()) - 1) * gap.getValue()) + total + 0.001;
    trimStart = 0.0;
    trimEnd = fileDuration;
}

void CSegmentSuggestions::Serialize(CArchive& ar) {
    CSegment::Serialize(ar);
    serializeFileList(ar, files);
    if (ar.isStoring()) {
        ar << static_cast<std::int32_t>(order);
        gap.Serialize(ar);
        ar << script;
        return;
    }
    order = readEnumeration(ar, 2);
    gap.Serialize(ar);
    ar >> script;
    updateFileInfo(ar.context().sessionLength, ar.context().sampleRate);
}
