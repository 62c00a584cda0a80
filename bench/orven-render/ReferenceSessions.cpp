/*
 * Replaces a document's content with a session chosen by name. The two all-kinds variants are
 * handed to buildAllKindsReference; the others clear the old tracks and global graphs, set the
 * length and add segments that span the whole session. An unknown name returns false before the
 * document is touched.
 */
#include "ReferenceSessions.h"

#include <cstdio>

#include "AllKindsReference.h"

#include <memory>

#include "core/model/OrvenDoc.h"
#include "core/model/SegmentNoise.h"
#include "core/model/SegmentTone.h"

namespace {

constexpr int kReferenceLength = 1200;

// Start and end are shares of the session, so the segment still fills it when a caller changes
// doc.length later. The track takes ownership, and the returned reference is good only while it
// keeps the segment.
CSegment& addWholeSessionSegment(COrvenDoc& doc, int type) {
    const int track = doc.tracks.addTrack(-1, type);
    std::unique_ptr<CSegment> segment = CSegments::createSegment(type);
    CSegment& placed = *segment;
    placed.start = 0.0;
    placed.end = 1.0;
    doc.tracks.getTrack(track).segments.insertSegment(std::move(segment));
    return placed;
}

void setEveryEffect(CSegment& segment) {
    segment.effects.enhance.setValue(40.0);
    segment.effects.reverb.setValue(30.0);
    segment.effects.echo.setValue(20.0);
    segment.effects.chorus.setValue(25.0);
    segment.effects.lowFilter.setValue(10.0);
    segment.effects.highFilter.setValue(15.0);
}

} // namespace

bool buildReferenceSession(const std::string& name, COrvenDoc& doc) {
    if (name == "all-kinds" || name == "file-kinds") {
        std::string error;
        if (!buildAllKindsReference(doc, name == "all-kinds", error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        return true;
    }
    if (name == "music") {
        doc.tracks.removeAll();
        doc.resetGlobalGraphs();
        doc.length = kReferenceLength;
        addWholeSessionSegment(doc, TypeTrack::Music);
        return true;
    }
    const bool rich = name == "rich";
    if (!rich && name != "plain") {
        return false;
    }
    doc.tracks.removeAll();
    doc.resetGlobalGraphs();
    doc.length = kReferenceLength;
    // The curve holds a position from 0 to 1 on a scale from 0.1 Hz to 100 Hz: 10 Hz lies at 9.9 /
    // 99.9, about 0.099.
    doc.brainwaveCurve.setConstant((10.0 - 0.1) / 99.9);

    auto& tone = static_cast<CSegmentTone&>(addWholeSessionSegment(doc, TypeTrack::Tone));
    tone.carrier.setValue(200.0);
    tone.overtones.setValue(rich ? 10.0 : 0.0);
    tone.brainwaves.enabled = true;
    tone.brainwaves.kind = TypeBrainwave::BinauralBeat;

    auto& noise = static_cast<CSegmentNoise&>(addWholeSessionSegment(doc, TypeTrack::Noise));
    noise.colour = 1;
    if (rich) {
        setEveryEffect(tone);
        setEveryEffect(noise);
        noise.filter.setValue(50.0);
    }
    return true;
}
