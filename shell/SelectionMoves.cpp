/*
 * Steps a selection, held by the caller as a track and a segment index, to a neighbouring segment.
 * Each move checks the indexes first and writes them only when it succeeds, so a false result
 * leaves the selection as it was.
 */
#include "shell/SelectionMoves.h"

#include "core/model/Tracks.h"

namespace {

bool isValid(const CTracks& tracks, int track, int segment) {
    return track >= 0 && track < tracks.getCount() && segment >= 0 &&
           segment < tracks.getTrack(track).segments.getCount();
}

bool selectFirstOfNearest(const CTracks& tracks, int& track, int& segment, int step) {
    if (!isValid(tracks, track, segment))
        return false;
    // From track 1 with track 2 empty, a step of 1 lands on segment 0 of track 3.
    for (int t = track + step; t >= 0 && t < tracks.getCount(); t += step) {
        if (!tracks.getTrack(t).segments.isEmpty()) {
            track = t;
            segment = 0;
            return true;
        }
    }
    return false;
}

} // namespace

bool selectNextSegment(const CTracks& tracks, int track, int& segment) {
    // There is no wrap-around: of three segments, index 2 is the last and stays selected.
    if (!isValid(tracks, track, segment) ||
        segment >= tracks.getTrack(track).segments.getCount() - 1)
        return false;
    ++segment;
    return true;
}

bool selectPrevSegment(const CTracks& tracks, int track, int& segment) {
    if (!isValid(tracks, track, segment) || segment <= 0)
        return false;
    --segment;
    return true;
}

bool selectSegmentBelow(const CTracks& tracks, int& track, int& segment) {
    return selectFirstOfNearest(tracks, track, segment, 1);
}

bool selectSegmentAbove(const CTracks& tracks, int& track, int& segment) {
    return selectFirstOfNearest(tracks, track, segment, -1);
}
