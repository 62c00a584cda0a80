#pragma once

#include <optional>
#include <string>

class COrvenView;
class CSegments;

// Whether a segment's block overlaps the block of its previous and of its next neighbour
// by at least a pixel on a content strip width pixels wide at zoom.
struct CFadeOverlaps {
    bool previous = false;
    bool next = false;
};
CFadeOverlaps findFadeOverlaps(const CSegments& segments, int index, int width, double zoom);

// What the fade dialog is opened with for one side (0 fade in, 1 fade out) of the selected
// segment: mode 2 is a cross-fade, when that side overlaps its neighbour.
struct CFadeEditRequest {
    std::string caption;
    int mode = 0;
    int curve = 0;
    double seconds = 0.0;
};

// Null while playing, without a selected segment (after saying so), or for another side.
std::optional<CFadeEditRequest> prepareFadeEdit(COrvenView& view, int which);
