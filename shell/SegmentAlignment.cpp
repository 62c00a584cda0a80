/*
 * Plans where a segment would land when one of its edges is aligned to a reference segment,
 * without changing a track. planAlignment checks the selection, the reference and the free gap in
 * that order and stores the first refusal in the plan. refusalOf adds the length check, and
 * alignRefusalText words the outcome. Times are fractions of the session, which is why lengths in
 * seconds are divided by the session's seconds.
 */
#include "shell/SegmentAlignment.h"

#include "core/model/Tracks.h"

CSegment* findSegmentAbove(const CTracks& tracks, int track, int segment) {
    const CSegment* selected = tracks.getTrack(track).segments.getSegment(segment);
    // With track 3 selected, tracks 2, 1 and 0 are searched in that order, and the first hit ends
    // the search.
    for (int above = track - 1; above >= 0; --above) {
        const CSegments& segments = tracks.getTrack(above).segments;
        for (int i = 0; i < segments.getCount(); ++i) {
            CSegment* candidate = segments.getSegment(i);
            // Equality counts as meeting: a candidate from 0.2 to 0.4 is found for a selected
            // segment from 0.4 to 0.6.
            if (candidate->start <= selected->end && candidate->end >= selected->start)
                return candidate;
        }
    }
    return nullptr;
}

CFreeGap getFreeGap(const CSegments& segments, int segment) {
    CFreeGap gap;
    if (segment > 0)
        gap.previousEnd = segments.getSegment(segment - 1)->end;
    if (segment + 1 < segments.getCount())
        gap.nextStart = segments.getSegment(segment + 1)->start;
    return gap;
}

const char* alignRefusalText(AlignRefusal refusal) {
    switch (refusal) {
    case AlignRefusal::NoSelection:
        return "Please select a segment to align.";
    case AlignRefusal::NoSegmentAbove:
        return "There is no segment above the current segment.";
    case AlignRefusal::OtherSegment:
        return "Cannot align due to another segment on the track.";
    case AlignRefusal::NoLength:
        return "Cannot align: the segment would have no length.";
    case AlignRefusal::None:
        break;
    }
    return "";
}

CAlignPlan planAlignment(const CTracks& tracks, int track, int segment, bool toStart,
                         CSegment* reference, double start, double end, int sessionSeconds) {
    CAlignPlan plan;
    // Checked before a track or segment is fetched, since an index of -1 stands for no selection.
    if (track < 0 || segment < 0 || track >= tracks.getCount() ||
        segment >= tracks.getTrack(track).segments.getCount()) {
        plan.refusal = AlignRefusal::NoSelection;
        return plan;
    }
    plan.reference = reference ? reference : findSegmentAbove(tracks, track, segment);
    if (!plan.reference) {
        plan.refusal = AlignRefusal::NoSegmentAbove;
        return plan;
    }
    const CSegments& segments = tracks.getTrack(track).segments;
    const double target = toStart ? plan.reference->start : plan.reference->end;
    const CFreeGap gap = getFreeGap(segments, segment);
    if (target < gap.previousEnd || target > gap.nextStart) {
        plan.refusal = AlignRefusal::OtherSegment;
        return plan;
    }
    plan.start = toStart ? target : start;
    plan.end = toStart ? end : target;
    const CSegment& selected = *segments.getSegment(segment);
    // Trims at 2 and 8 seconds in a 60-second session give a length of 6 / 60 = 0.1, so a start of
    // 0.3 puts the end at 0.4. The test on sessionSeconds keeps the division from dividing by
    // zero.
    if (selected.fileDuration > 0.0 && sessionSeconds > 0)
        plan.end = plan.start + (selected.trimEnd - selected.trimStart) / sessionSeconds;
    return plan;
}

// The reference only has to touch the segment, so an edge may land on the other one.
AlignRefusal refusalOf(const CAlignPlan& plan) {
    // The negated comparison refuses equal ends and also NaN; a refusal the plan already carries
    // is kept.
    if (plan.refusal == AlignRefusal::None && !(plan.end > plan.start))
        return AlignRefusal::NoLength;
    return plan.refusal;
}
