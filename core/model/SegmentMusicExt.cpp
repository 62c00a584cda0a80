#include "core/model/SegmentMusicExt.h"

#include "core/model/Archive.h"
#include "core/model/FileDurationProbe.h"

CSegmentMusicExt::CSegmentMusicExt() {
    CSegmentMusicExt::resetDefaults();
}

void CSegmentMusicExt::resetDefaults() {
    CSegment::resetDefaults();
    path.clear();
    playMode = 0;
    script.clear();
    setFades(1, 0.0);
}

void CSegmentMusicExt::copyFrom(const CSegment& other) {
    CSegment::copyFrom(other);
    if (const auto* ext = dynamic_cast<const CSegmentMusicExt*>(&other)) {
        path = ext->path;
        playMode = ext->playMode;
        script = ext->script;
    }
}

void CSegmentMusicExt::updateFileInfo(int, int) {
    assertStopped();
    fileDuration = 0.0;
    if (path.empty())
        return;
    double seconds = 0.0;
    std::string error;
    // An unreadable file leaves the trims and the length the segment was saved with.
    if (!probeFileDuration(path, seconds, error))
        return;
    fileDuration = playMode == 0 ? seconds : 0.0;
    if (trimEnd == 0.0) {
        trimStart = 0.0;
        trimEnd = seconds;
    }
}

void CSegmentMusicExt::Serialize(CArchive& ar) {
    CSegment::Serialize(ar);
    if (ar.isStoring()) {
        ar << path << trimStart << trimEnd << static_cast<std::int32_t>(playMode) << script;
        return;
    }
    int version = ar.getDocumentVersion();
    ar >> path;
    if (version >= 7003) {
        trimStart = readFiniteDouble(ar);
        trimEnd = readFiniteDouble(ar);
        playMode = readEnumeration(ar, 3);
    } else {
        trimStart = 0.0;
        trimEnd = 0.0;
        std::uint8_t mode = 0;
        ar >> mode;
        if (mode > 1)
            CArchive::throwBadFormat();
        playMode = mode;
    }
    script.clear();
    if (version >= 6040)
        ar >> script;
    updateFileInfo(ar.context().sessionLength, ar.context().sampleRate);
}
