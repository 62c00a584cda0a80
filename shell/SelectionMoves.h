#pragma once

class CTracks;

// Moves of the selection (a track index and a segment index in it, -1 for none) between
// segments; each returns true when the selection moved.
bool selectNextSegment(const CTracks& tracks, int track, int& segment);
bool selectPrevSegment(const CTracks& tracks, int track, int& segment);
// The first segment of the nearest track below (or above) that has any; empty tracks are
// passed over.
bool selectSegmentBelow(const CTracks& tracks, int& track, int& segment);
bool selectSegmentAbove(const CTracks& tracks, int& track, int& segment);
