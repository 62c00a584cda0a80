/*
 * Checks the functions that place, drag and cross-fade segments on a track by comparing resulting
 * times and fades with tables worked out by hand. Each test builds its segments from spans, lets
 * the function under test change them in place, and reads the same objects back. Starts, ends and
 * drag offsets are fractions of the session while fades and file lengths are seconds, so the
 * session length converts between them. Where pixels matter, a row 1024 pixels wide turns them
 * into fractions.
 */
#include "shell/panes/SegmentEdits.h"

#include "core/model/Tracks.h"
#include "shell/panes/TrackRows.h"
#include "shell/panes/TracksCursorRule.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Seconds in the session: a fade of 180 s covers 180 / 1200 = 0.15 of it, and one pixel of the
// strip is 1200 / 1024 = 1.171875 s.
constexpr int kLength = 1200;
constexpr double kSegmentEditsPixel = 1.0 / 1024; // a pixel of the strip below at zoom 1

// One row of 65 over a strip 1024 wide: pixels are exact binary fractions.
CTrackRows oneRow(double zoom = 1.0) {
    CTrackRows rows;
    rows.header = CRect(0, 0, 200, 65);
    rows.content = CRect(200, 0, 1224, 65);
    rows.count = 1;
    rows.rowHeight = 65;
    rows.zoom = zoom;
    return rows;
}

// Start and end are fractions of the session, the fades are seconds. Leaving the fades out gives a
// block without any.
struct Span {
    double start, end, fadeIn = 0, fadeOut = 0;
};

// The trim end is set to the file's full length, so nothing is cut from the end of the file; with
// 0 both stay zero. Every field is filled in before the insert, because the move hands the segment
// over and leaves s empty.
void addSpan(CSegments& segments, const Span& span, double fileSeconds = 0) {
    std::unique_ptr<CSegment> s = CSegments::createSegment(TypeTrack::Tone);
    s->start = span.start;
    s->end = span.end;
    s->fadeInSeconds = span.fadeIn;
    s->fadeOutSeconds = span.fadeOut;
    s->fileDuration = fileSeconds;
    s->trimEnd = fileSeconds;
    segments.insertSegment(std::move(s));
}

// Callers list the spans by ascending start and then use the position in that list as the
// segment's index.
CSegments segmentsOf(std::initializer_list<Span> spans, double fileSeconds = 0) {
    CSegments segments;
    for (const Span& span : spans)
        addSpan(segments, span, fileSeconds);
    return segments;
}

TEST(SegmentEdits, NewSegmentSpanStaysInsideTheSession) {
    struct Case {
        double t, start, end;
    };
    // Twelve pixels are 12 / 1024 = 0.01171875 of the session, so a press in the middle puts six
    // pixels on either side.
    const double w = 12 * kSegmentEditsPixel;
    const Case cases[] = {
        {0.5, 0.5 - 6 * kSegmentEditsPixel, 0.5 + 6 * kSegmentEditsPixel},
        {kSegmentEditsPixel, 0.0, w}, // next to 0: [0, w], not centred on the press
        {0.0, 0.0, w},
        {1.0 - kSegmentEditsPixel, 1.0 - w, 1.0},
    };
    for (const Case& c : cases) {
        // No case expects -1, so an output that is never written fails the comparison.
        double start = -1, end = -1;
        newSegmentSpan(c.t, w, start, end);
        EXPECT_DOUBLE_EQ(start, c.start) << c.t;
        EXPECT_DOUBLE_EQ(end, c.end) << c.t;
    }
}

TEST(SegmentEdits, DragStepsWithinTheLimits) {
    struct Case {
        const char* name;
        CSegments segments;
        int index, mode;
        double offset;
        double start, end;
    };
    // The least width is the same twelve pixels. In the first case the offset asks for an end at
    // 0.5 - 0.3 = 0.2, left of the start at 0.4, so the end stops at 0.4 + 0.01171875.
    const double m = 12 * kSegmentEditsPixel;
    // Offsets are chosen to overshoot, so the limit decides the result. For the move right past a
    // fade-out of 300 s (0.25), the next segment's fade begins at 0.6 - 0.25 = 0.35; the moved
    // block ends there and, being 0.1 long, starts at 0.25. The last case asks for an end at 0.2 +
    // 0.5 = 0.7 and stops at 0.4, which is 0.1 beyond the next start. The table is not const
    // because each case's own segments are changed.
    Case cases[] = {
        {"right edge stops at the least width", segmentsOf({{0.4, 0.5}}), 0, DragRightEdge, -0.3,
         0.4, 0.4 + m},
        {"left edge stops at the least width", segmentsOf({{0.4, 0.5}}), 0, DragLeftEdge, 0.3,
         0.5 - m, 0.5},
        {"move stops at the session start", segmentsOf({{0.4, 0.5}}), 0, DragMove, -0.6, 0.0, 0.1},
        {"move stops at the session end", segmentsOf({{0.4, 0.5}}), 0, DragMove, 0.6, 0.9, 1.0},
        // The previous fade-in of 180 s ends at 0.25: no move before it.
        {"the previous fade-in bounds a move left", segmentsOf({{0.1, 0.3, 180, 0}, {0.5, 0.6}}), 1,
         DragMove, -0.45, 0.25, 0.35},
        // By no more than its own length over its predecessor's end.
        {"its own length bounds the overlap", segmentsOf({{0.1, 0.3}, {0.5, 0.55}}), 1, DragMove,
         -0.45, 0.25, 0.3},
        {"the next fade-out bounds a move right", segmentsOf({{0.1, 0.2}, {0.3, 0.6, 0, 300}}), 0,
         DragMove, 0.45, 0.25, 0.35},
        {"the next segment bounds the right edge", segmentsOf({{0.1, 0.2}, {0.3, 0.6}}), 0,
         DragRightEdge, 0.5, 0.1, 0.3 + 0.1},
    };
    for (Case& c : cases) {
        CSegment& s = *c.segments.getSegment(c.index);
        CSegmentDragStep step;
        step.mode = c.mode;
        // The offset counts from the times at the press, so these are copied before the call
        // overwrites the segment's own start and end.
        step.pressStart = s.start;
        step.pressEnd = s.end;
        step.offset = c.offset;
        step.minWidth = m;
        dragSegmentTimes(c.segments, c.index, kLength, step);
        EXPECT_NEAR(s.start, c.start, 1e-12) << c.name;
        EXPECT_NEAR(s.end, c.end, 1e-12) << c.name;
    }
}

TEST(SegmentEdits, AFileSegmentMovesWithTheLengthOfItsTrimmedFile) {
    // 60 s of file (0.05) in a segment that is 0.1 long.
    CSegments segments = segmentsOf({{0.2, 0.3}}, 60);
    // The mode keeps its default, and the expected times are those of a move: the start goes from
    // 0.2 to 0.3, and the end follows from the file, 0.3 + 60 / 1200 = 0.35, not from the old
    // length of 0.1.
    CSegmentDragStep step;
    step.pressStart = 0.2;
    step.pressEnd = 0.3;
    step.offset = 0.1;
    dragSegmentTimes(segments, 0, kLength, step);
    EXPECT_DOUBLE_EQ(segments.getSegment(0)->start, 0.3);
    EXPECT_DOUBLE_EQ(segments.getSegment(0)->end, 0.35);
}

TEST(SegmentEdits, AnOverlapOfFortyPixelsBecomesACrossFade) {
    const CTrackRows rows = oneRow();
    // The second block, 256 pixels (300 s), overlaps the first by 40 pixels.
    CSegments segments = segmentsOf({{0.125, 0.375, 3, 3}, {0.3359375, 0.5859375, 3, 3}});
    // The first block ends at pixel 384 and the second starts at pixel 344, so both facing fades
    // grow from 3 s to 40 x 1.171875 = 46.875 s. The first block's end stays at 0.375.
    fadeOverlaps(rows, segments, 0, 1, kLength);
    const CSegment& p = *segments.getSegment(0);
    const CSegment& s = *segments.getSegment(1);
    const double fortyPixels = 40 * kSegmentEditsPixel * kLength;
    EXPECT_DOUBLE_EQ(s.fadeInSeconds, fortyPixels);
    EXPECT_DOUBLE_EQ(p.fadeOutSeconds, fortyPixels);
    EXPECT_DOUBLE_EQ(p.end, s.start + fortyPixels / kLength);
    EXPECT_EQ(s.fadeOutSeconds, 3.0) << "no overlap on that side";
    CRect previous, next;
    getOverlapRects(rows, segments, 0, 1, previous, next);
    EXPECT_EQ(previous.Width(), 40);
    EXPECT_TRUE(next.IsRectEmpty()) << "no next segment: the rectangle is left as it was";
}

TEST(SegmentEdits, FadesFromOverlapsStayFiniteAndWithinTheSegment) {
    struct Case {
        const char* name;
        Span previous, segment;
        double fadeIn;
    };
    const Case cases[] = {
        // Half a pixel wide, its neighbour ends a pixel into it: no width to share out.
        {"a block under one pixel keeps its fades",
         {0.1, 301.25 * kSegmentEditsPixel, 0, 4},
         {300.25 * kSegmentEditsPixel, 300.75 * kSegmentEditsPixel, 7, 7},
         7},
        // Covered by its predecessor beyond its own width: the fade is its whole length.
        {"a covered block fades over its whole length", {0.1, 0.5}, {0.3, 0.35}, 0.05 * kLength},
    };
    for (const Case& c : cases) {
        CSegments segments = segmentsOf({c.previous, c.segment});
        fadeOverlaps(oneRow(), segments, 0, 1, kLength);
        const CSegment& p = *segments.getSegment(0);
        const CSegment& s = *segments.getSegment(1);
        EXPECT_DOUBLE_EQ(s.fadeInSeconds, c.fadeIn) << c.name;
        // The finite check is needed beside the lower bound, since positive infinity would pass
        // the comparison with zero.
        for (const double value : {s.fadeInSeconds, s.fadeOutSeconds, p.fadeOutSeconds, p.end}) {
            EXPECT_TRUE(std::isfinite(value)) << c.name;
            EXPECT_GE(value, 0.0) << c.name;
        }
    }
}

TEST(SegmentEdits, FitCrossFadesAroundTheMiddleOfEachOverlap) {
    struct Case {
        const char* name;
        int length;
        std::vector<Span> spans;
        std::vector<Span> after;
    };
    // In the first case the overlap's middle is 0.45 and the new fades are 5 s, the mean of 4 and
    // 6. That is 0.05 of 100 s, half on each side: 0.425 to 0.475. In the second case the outer
    // fade-out of 15 s begins at 0.6 - 0.15 = 0.45, so the first block ends there and 0.45 - 0.425
    // leaves 2.5 s for both fades.
    const Case cases[] = {
        {"the overlap 0.40 to 0.50 at 100 s",
         100,
         {{0.1, 0.5, 0, 4}, {0.4, 0.9, 6, 0}},
         {{0.1, 0.475, 0, 5}, {0.425, 0.9, 5, 0}}},
        {"an outer fade bounds the cross-fade",
         100,
         {{0.1, 0.5, 0, 4}, {0.4, 0.6, 6, 15}},
         {{0.1, 0.45, 0, 2.5}, {0.425, 0.6, 2.5, 15}}},
        // After the session got shorter: the bounds would cross (r.end 0.38, s.start 0.40,
        // both fades -2 s); the pair keeps its times and fades.
        {"a pair whose bounds cross is left alone",
         100,
         {{0.30, 0.45, 3, 5}, {0.40, 0.50, 5, 12}},
         {{0.30, 0.45, 3, 5}, {0.40, 0.50, 5, 12}}},
        {"no overlap, nothing changes",
         100,
         {{0.1, 0.4, 0, 4}, {0.4, 0.9, 6, 0}},
         {{0.1, 0.4, 0, 4}, {0.4, 0.9, 6, 0}}},
        {"three in a row",
         100,
         {{0.1, 0.5, 0, 4}, {0.4, 0.7, 6, 4}, {0.6, 0.9, 6, 0}},
         {{0.1, 0.475, 0, 5}, {0.425, 0.675, 5, 5}, {0.625, 0.9, 5, 0}}},
    };
    // The segments sit in a real track here because the fit takes the whole track list. In the row
    // of three, the middle block is trimmed on both sides, to 0.425 and 0.675.
    for (const Case& c : cases) {
        CTracks tracks;
        tracks.addTrack(-1, TypeTrack::Tone);
        CSegments& segments = tracks.getTrack(0).segments;
        for (const Span& span : c.spans)
            addSpan(segments, span);
        fitCrossFades(tracks, c.length);
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            const CSegment& s = *segments.getSegment(static_cast<int>(i));
            EXPECT_NEAR(s.start, c.after[i].start, 1e-12) << c.name << " " << i;
            EXPECT_NEAR(s.end, c.after[i].end, 1e-12) << c.name << " " << i;
            // Fades are in seconds, with larger values than the fractions above, hence the wider
            // tolerance.
            EXPECT_NEAR(s.fadeInSeconds, c.after[i].fadeIn, 1e-9) << c.name << " " << i;
            EXPECT_NEAR(s.fadeOutSeconds, c.after[i].fadeOut, 1e-9) << c.name << " " << i;
        }
    }
}

} // namespace
