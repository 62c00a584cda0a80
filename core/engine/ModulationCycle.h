#pragma once

#include <cmath>

#include "core/model/FrameCount.h"

// The current period of a brainwave or bilateral stepper.
struct CModulationCycle {
    double cyclesPerSecond = 0.0;
    double periodStart = 0.0; // session frame
    double nextBoundary = 0.0;
    double periodFrames = 0.0;
};

// One frame of a block's own stepper: a new period starts at the boundary, and the
// boundaries keep their fractions (the session steppers round to whole frames).
inline void stepOwnCycle(CModulationCycle& cycle, double position, int sampleRate,
                         double cyclesPerSecond) {
    if (cycle.nextBoundary <= position) {
        double boundary = cycle.nextBoundary;
        cycle.cyclesPerSecond = cyclesPerSecond;
        cycle.periodFrames = sampleRate / cyclesPerSecond;
        cycle.periodStart = boundary;
        cycle.nextBoundary = boundary + cycle.periodFrames;
    }
}

// Stepping frame by frame towards end changes nothing but the position until the first
// frame at the boundary: the frame to go on from.
inline FrameCount nextFrameAtBoundary(double nextBoundary, FrameCount position, FrameCount end) {
    const double boundary = std::ceil(nextBoundary);
    if (boundary <= static_cast<double>(position))
        return position + 1;
    if (boundary >= static_cast<double>(end))
        return end;
    return static_cast<FrameCount>(boundary);
}

// Where frame stands in a segment from start to end, 0..1 (0 for an empty segment).
inline double segmentFraction(FrameCount frame, FrameCount start, FrameCount end) {
    if (end <= start)
        return 0.0;
    return (static_cast<double>(frame) - static_cast<double>(start)) /
           (static_cast<double>(end) - static_cast<double>(start));
}
