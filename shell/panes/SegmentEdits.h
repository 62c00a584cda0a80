#pragma once

#include "platform/window/WinTypes.h"

class CSegment;
class CSegments;
class CTracks;
struct CTrackRows;

// The span of a segment made at t (session fraction), w wide: centred on t, kept inside
// the session ([0, w] next to 0, [1 - w, 1] next to 1).
void newSegmentSpan(double t, double w, double& start, double& end);

// One step of a segment drag, as fractions of the session.
struct CSegmentDragStep {
    int mode = 2;            // TracksDragMode
    double pressStart = 0.0; // the segment's times at the press
    double pressEnd = 0.0;
    double offset = 0.0;   // travel since the press
    double minWidth = 0.0; // an edge drag stops at it
};

// Places the segment by the step within the limits of its neighbours; a file-based
// segment keeps the length of its trimmed file.
void dragSegmentTimes(CSegments& segments, int index, int sessionSeconds,
                      const CSegmentDragStep& step);

// The pixel rectangles where the segment overlaps its previous and next neighbour (width 0
// for none); a side without a neighbour leaves its rectangle untouched.
void getOverlapRects(const CTrackRows& rows, const CSegments& segments, int track, int index,
                     CRect& previous, CRect& next);

// The overlaps with the neighbours become the segment's fades, and the neighbours take them
// as cross-fades. A block without width keeps its fades.
void fadeOverlaps(const CTrackRows& rows, CSegments& segments, int track, int index,
                  int sessionSeconds);

// An overlapped neighbour takes the segment's fade on that side as its opposite fade and
// moves its edge to match.
void syncNeighbourFades(const CTrackRows& rows, CSegments& segments, int track, int index,
                        int sessionSeconds);

// Every overlapping pair of every track becomes a symmetric cross-fade around the middle of
// its overlap, within the pair's outer fades; a pair whose bounds would cross is left as it
// is. Fades are seconds, so a shorter session makes their fractions grow.
void fitCrossFades(CTracks& tracks, int sessionSeconds);
