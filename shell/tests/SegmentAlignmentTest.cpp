/*
 * Checks the two lookups that alignment builds on: which segment above serves as the reference,
 * and how much room a segment has on its own track. A helper turns rows of ranges into tracks, and
 * tables of cases then compare the results. Times are fractions of the session, from 0.0 to 1.0.
 */
#include "shell/SegmentAlignment.h"

#include "core/model/Tracks.h"

#include <gtest/gtest.h>

namespace {

struct Range {
    double start, end;
};

// Tracks of tones, top to bottom, each with its ranges.
void fill(CTracks& tracks, const std::vector<std::vector<Range>>& rows) {
    for (const auto& row : rows) {
        // Rows must land in order, because the cases use a row's number as its track index.
        CTrack& track = tracks.getTrack(tracks.addTrack(-1, 3));
        for (const Range& r : row) {
            auto segment = CSegments::createSegment(3);
            segment->start = r.start;
            segment->end = r.end;
            track.segments.insertSegment(std::move(segment));
        }
    }
}

} // namespace

// Nearest track first; within a track the first in start order whose range meets the
// selected one, touching included.
TEST(SegmentAlignmentTest, TheSegmentAboveIsTheFirstThatMeetsOnTheNearestTrack) {
    struct Case {
        const char* name;
        std::vector<std::vector<Range>> rows;
        int selected;       // the track whose segment 0 is selected
        int track, segment; // of the expected reference, -1 none
    };
    // In the start order case the range 0.1 to 0.42 wins over 0.45 to 0.5, since it already
    // reaches past 0.4. In the gap case 0.39 and 0.51 both just miss the selected 0.4 to 0.5.
    const Case cases[] = {
        {"the nearer track wins", {{{0.4, 0.5}}, {{0.45, 0.6}}, {{0.4, 0.5}}}, 2, 1, 0},
        {"a farther track when the nearer has none that meets",
         {{{0.4, 0.5}}, {{0.0, 0.1}}, {{0.4, 0.5}}},
         2,
         0,
         0},
        {"the first in start order", {{{0.1, 0.42}, {0.45, 0.5}}, {{0.4, 0.5}}}, 1, 0, 0},
        {"touching at the start counts", {{{0.1, 0.4}}, {{0.4, 0.5}}}, 1, 0, 0},
        {"touching at the end counts", {{{0.5, 0.9}}, {{0.4, 0.5}}}, 1, 0, 0},
        {"a gap does not", {{{0.1, 0.39}, {0.51, 0.9}}, {{0.4, 0.5}}}, 1, -1, -1},
        {"tracks below do not", {{{0.4, 0.5}}, {{0.4, 0.5}}}, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTracks tracks;
        fill(tracks, c.rows);
        const CSegment* expected =
            c.track < 0 ? nullptr : tracks.getTrack(c.track).segments.getSegment(c.segment);
        // The comparison is by address, so an equal range on another track would not pass for the
        // expected segment.
        EXPECT_EQ(findSegmentAbove(tracks, c.selected, 0), expected);
    }
}

TEST(SegmentAlignmentTest, TheFreeGapLiesBetweenTheNeighboursOrTheSessionEdges) {
    CTracks tracks;
    fill(tracks, {{{0.1, 0.2}, {0.3, 0.4}, {0.6, 0.7}}});
    const CSegments& segments = tracks.getTrack(0).segments;
    struct Case {
        int segment;
        double previousEnd, nextStart;
    };
    // The segment's own range plays no part: segment 1 at 0.3 to 0.4 gets the room from 0.2 to
    // 0.6. The first and last fall back to the session edges 0.0 and 1.0.
    for (const Case& c : {Case{0, 0.0, 0.3}, Case{1, 0.2, 0.6}, Case{2, 0.4, 1.0}}) {
        const CFreeGap gap = getFreeGap(segments, c.segment);
        EXPECT_DOUBLE_EQ(gap.previousEnd, c.previousEnd) << c.segment;
        EXPECT_DOUBLE_EQ(gap.nextStart, c.nextStart) << c.segment;
    }
}
