/*
 * Works out where segments lie in time and how they fade into each other. Starts and ends are
 * fractions of the session, fades are seconds, so sessionSeconds converts between them.
 * dragSegmentTimes moves one segment within the limits that CSegments gives. getOverlapRects then
 * measures in pixels how far it covers its neighbours, fadeOverlaps turns those widths into fades,
 * and syncNeighbourFades copies them to the neighbours. fitCrossFades works from the times alone
 * and needs no row layout.
 */
#include "shell/panes/SegmentEdits.h"

#include "core/model/Segments.h"
#include "core/model/Tracks.h"
#include "shell/panes/TrackRows.h"
#include "shell/panes/TracksCursorRule.h"

#include <algorithm>

// The span is shifted at an end of the session, not cut: t = 0.02 with w = 0.1 gives -0.03 to
// 0.07, which becomes 0 to 0.1.
void newSegmentSpan(double t, double w, double& start, double& end) {
    start = t - w / 2;
    end = t + w / 2;
    if (start < 0) {
        start = 0;
        end = w;
    }
    if (end > 1) {
        start = 1 - w;
        end = 1;
    }
    // A w above 1 leaves start at 1 - w, below 0; the clamp turns that into the whole session.
    start = std::max(start, 0.0);
    end = std::min(end, 1.0);
}

// Positions come from the press plus the whole travel, not from the previous step, so steps can be
// repeated or skipped without drift. index must name an existing segment, as it is not checked.
void dragSegmentTimes(CSegments& segments, int index, int sessionSeconds,
                      const CSegmentDragStep& step) {
    CSegment& s = *segments.getSegment(index);
    const bool fileBased = s.fileDuration > 0.0;
    // The length a move keeps: a trim of 30 seconds in a 300-second session is 0.1. Without a file
    // or a session length it is the current width.
    const double own = fileBased && sessionSeconds > 0 ? (s.trimEnd - s.trimStart) / sessionSeconds
                                                       : s.end - s.start;
    double lo = 0.0, hi = 1.0;
    segments.getMoveLimits(index, sessionSeconds, lo, hi);
    double start = s.start, end = s.end;
    switch (step.mode) {
    case DragLeftEdge:
        // The minimum width is applied after the limit and so wins over it: with end at 0.50 and
        // minWidth 0.02, start stops at 0.48 even if lo is higher.
        start = std::min(std::max(step.pressStart + step.offset, lo), end - step.minWidth);
        break;
    case DragRightEdge:
        end = std::max(std::min(step.pressEnd + step.offset, hi), start + step.minWidth);
        break;
    default:
        start = step.pressStart + step.offset;
        end = start + own;
        // Only the limit in the direction of travel stops the block at full length.
        if (step.offset < 0 && start < lo) {
            start = lo;
            end = lo + own;
        } else if (step.offset >= 0 && end > hi) {
            start = hi - own;
            end = hi;
        }
        // A gap narrower than the block cuts it: with lo 0.2, hi 0.5 and own 0.4, a move to the
        // right gives 0.1 to 0.5 above and 0.2 to 0.5 here.
        start = std::max(start, lo);
        end = std::min(end, hi);
        break;
    }
    s.start = start;
    s.end = end;
}

void getOverlapRects(const CTrackRows& rows, const CSegments& segments, int track, int index,
                     CRect& previous, CRect& next) {
    const CSegment& s = *segments.getSegment(index);
    const CRect r = rows.segmentRect(s.start, s.end, track);
    if (index > 0) {
        const CSegment& p = *segments.getSegment(index - 1);
        previous = rows.segmentRect(p.start, p.end, track);
        // The overlap runs from this block's left edge to the previous block's right edge. If that
        // one ends at pixel 120 and this one starts at 100, the width is 20; if it ends at 90,
        // both edges become 90 and the width is 0.
        previous.left = std::min(previous.right, r.left);
    }
    if (index + 1 < segments.getCount()) {
        const CSegment& n = *segments.getSegment(index + 1);
        const CRect nextRect = rows.segmentRect(n.start, n.end, track);
        next = r;
        next.left = std::min(r.right, nextRect.left);
    }
}

void fadeOverlaps(const CTrackRows& rows, CSegments& segments, int track, int index,
                  int sessionSeconds) {
    CSegment& s = *segments.getSegment(index);
    const CRect r = rows.segmentRect(s.start, s.end, track);
    // A missing neighbour leaves its rectangle as constructed, so the width tests below rely on
    // CRect starting empty.
    CRect previous, next;
    getOverlapRects(rows, segments, track, index, previous, next);
    // A block under one pixel wide (made at a higher zoom) has no pixel share to take.
    if (r.Width() > 0) {
        const double duration = (s.end - s.start) * sessionSeconds;
        const auto share = [&](const CRect& overlap) {
            // The overlap's share of the block's pixels becomes the same share of its seconds: 20
            // of 200 pixels in a 30-second block is a 3-second fade.
            return std::clamp(static_cast<double>(overlap.Width()) / r.Width() * duration, 0.0,
                              duration);
        };
        if (previous.Width() > 0)
            s.fadeInSeconds = share(previous);
        if (next.Width() > 0)
            s.fadeOutSeconds = share(next);
    }
    // Also reached by a block without width, whose neighbours then take the fades it already had.
    syncNeighbourFades(rows, segments, track, index, sessionSeconds);
}

void syncNeighbourFades(const CTrackRows& rows, CSegments& segments, int track, int index,
                        int sessionSeconds) {
    if (sessionSeconds <= 0)
        return;
    const CSegment& s = *segments.getSegment(index);
    CRect previous, next;
    getOverlapRects(rows, segments, track, index, previous, next);
    if (previous.Width() > 0) {
        CSegment& p = *segments.getSegment(index - 1);
        p.fadeOutCurve = s.fadeInCurve;
        p.fadeOutSeconds = s.fadeInSeconds;
        // The segment itself stays put and the neighbour's edge moves, so the overlap in time
        // equals the fade exactly, without the pixel rounding: start 0.4 and 3 seconds of 300 put
        // p.end at 0.41.
        p.end = s.start + s.fadeInSeconds / sessionSeconds;
    }
    if (next.Width() > 0) {
        CSegment& n = *segments.getSegment(index + 1);
        n.fadeInCurve = s.fadeOutCurve;
        n.fadeInSeconds = s.fadeOutSeconds;
        n.start = s.end - s.fadeOutSeconds / sessionSeconds;
    }
}

void fitCrossFades(CTracks& tracks, int sessionSeconds) {
    if (sessionSeconds <= 0)
        return;
    const double length = sessionSeconds;
    for (int t = 0; t < tracks.getCount(); ++t) {
        CSegments& segments = tracks.getTrack(t).segments;
        // Pairs go from left to right, and the start set for s here is the r.start that bounds the
        // next pair.
        for (int i = 0; i + 1 < segments.getCount(); ++i) {
            CSegment& r = *segments.getSegment(i);
            CSegment& s = *segments.getSegment(i + 1);
            if (!(r.end > s.start))
                continue;
            const double mid = (s.start + r.end) * 0.5;
            // Half the average of the two fades, as a fraction. An overlap of 0.48 to 0.52 with
            // two 6-second fades in 300 seconds has mid 0.5 and half 0.01, so it becomes 0.49 to
            // 0.51, again 6 seconds.
            const double half = (s.fadeInSeconds + r.fadeOutSeconds) * 0.5 / length * 0.5;
            // The cross-fade may not reach into the fade-out of s, nor below into the fade-in of
            // r.
            const double end = std::min(mid + half, s.end - s.fadeOutSeconds / length);
            const double start = std::max(mid - half, r.start + r.fadeInSeconds / length);
            // The outer fades leave no room for a cross-fade: a negative one would be stored.
            if (end < start)
                continue;
            r.end = end;
            s.start = start;
            r.fadeOutSeconds = s.fadeInSeconds = (end - start) * length;
        }
    }
}
