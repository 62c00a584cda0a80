#include "shell/FadeEditRequest.h"

#include "core/model/Segments.h"
#include "shell/OrvenView.h"
#include "ui/UiDialogMessage.h"

namespace {

constexpr int kFadeIn = 0;
constexpr int kFadeOut = 1;
constexpr int kCrossFade = 2;

// A session fraction as a pixel of the whole session's width; the view's scroll offset is
// the same for every block and drops out of a comparison.
int pixelOf(double fraction, int width, double zoom) {
    return static_cast<int>(width * fraction * zoom);
}

} // namespace

CFadeOverlaps findFadeOverlaps(const CSegments& segments, int index, int width, double zoom) {
    CFadeOverlaps overlaps;
    const CSegment& segment = *segments.getSegment(index);
    if (index > 0)
        overlaps.previous = pixelOf(segments.getSegment(index - 1)->end, width, zoom) >
                            pixelOf(segment.start, width, zoom);
    if (index + 1 < segments.getCount())
        overlaps.next = pixelOf(segment.end, width, zoom) >
                        pixelOf(segments.getSegment(index + 1)->start, width, zoom);
    return overlaps;
}

std::optional<CFadeEditRequest> prepareFadeEdit(COrvenView& view, int which) {
    const COrvenDoc& doc = view.session();
    if (doc.isPlaying || (which != kFadeIn && which != kFadeOut))
        return std::nullopt;
    CPaneTracks& pane = view.tracksPane();
    const CSegment* segment = pane.getSelectedSegment();
    if (!segment) {
        uiMessageBox("Segments", "Please select a segment to set its fade setting.", {},
                     exclamation, UiMessageOk);
        return std::nullopt;
    }
    const CFadeOverlaps overlaps = findFadeOverlaps(
        *pane.getSelectedTrackSegments(), pane.selectedSegment, pane.contentRect.Width(), doc.zoom);
    const bool crossFade = which == kFadeIn ? overlaps.previous : overlaps.next;
    CFadeEditRequest request;
    request.mode = crossFade ? kCrossFade : which;
    request.caption = which == kFadeIn ? "Fade In" : "Fade Out";
    if (crossFade)
        request.caption += " (Cross-fade)";
    request.curve = which == kFadeIn ? segment->fadeInCurve : segment->fadeOutCurve;
    request.seconds = which == kFadeIn ? segment->fadeInSeconds : segment->fadeOutSeconds;
    return request;
}
