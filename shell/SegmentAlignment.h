#pragma once

class CSegment;
class CSegments;
class CTracks;

// Where the selected segment may go on its own track: the end of the segment before it (0
// without one) and the start of the one after it (1 without one).
struct CFreeGap {
    double previousEnd = 0.0;
    double nextStart = 1.0;
};

// For the tracks above the selected one, nearest first, the first segment in start order
// whose range meets (or touches) the selected segment's; null when there is none.
CSegment* findSegmentAbove(const CTracks& tracks, int track, int segment);
CFreeGap getFreeGap(const CSegments& segments, int segment);

enum class AlignRefusal { None, NoSelection, NoSegmentAbove, OtherSegment, NoLength };

// The message of a refusal under "Segments".
const char* alignRefusalText(AlignRefusal refusal);

// Where one alignment would put the selected segment, planned from its times so far (start,
// end), so that two steps can be checked before either is taken.
struct CAlignPlan {
    AlignRefusal refusal = AlignRefusal::None;
    CSegment* reference = nullptr;
    double start = 0.0;
    double end = 0.0;
};

// Its start (toStart) or end to the reference's start or end; the reference is found above
// when none is given. A segment with a sound file keeps its trimmed length. The length of
// the result is not checked: a first of two steps may pass through none.
CAlignPlan planAlignment(const CTracks& tracks, int track, int segment, bool toStart,
                         CSegment* reference, double start, double end, int sessionSeconds);
// The plan's refusal, or NoLength when the segment would end where it starts or before.
AlignRefusal refusalOf(const CAlignPlan& plan);
