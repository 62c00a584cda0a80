/*
 * Edits the fade-in or fade-out of the selected segment in a dialog. An overlap with the neighbour
 * on that side turns the edit into a cross-fade, whose length is then limited. The segment's own
 * values are written first, then syncNeighbourFades passes them on to the neighbours, and only
 * after that is the view refreshed.
 */
#include "shell/SegmentCommands.h"

#include "dialogs/DlgFade.h"
#include "shell/OrvenView.h"
#include "ui/UiDialogMessage.h"

#include <algorithm>

namespace {

constexpr int kFadeIn = 0;
constexpr int kFadeOut = 1;
constexpr int kCrossFade = 2;

} // namespace

void CSegmentCommands::OnEditFade(int which) {
    COrvenDoc& doc = view_.session();
    // While playing, or for a value other than the two sides, the command ends without a message.
    if (doc.isPlaying || (which != kFadeIn && which != kFadeOut))
        return;
    CSegment* segment = selectedSegment();
    if (!segment) {
        uiMessageBox("Segments", "Please select a segment to set its fade setting.", {},
                     exclamation, UiMessageOk);
        return;
    }
    CPaneTracks& pane = view_.tracksPane();
    CRect previous, next;
    pane.getOverlapRects(pane.selectedTrack, pane.selectedSegment, previous, next);
    const bool fadeIn = which == kFadeIn;
    // The overlap on the edited side alone decides: an overlap with the next segment does not make
    // a fade-in a cross-fade.
    const bool crossFade = (fadeIn ? previous : next).Width() > 0;

    CDlgFade dialog;
    dialog.m_pParentWnd = &view_;
    dialog.caption = fadeIn ? "Fade In" : "Fade Out";
    if (crossFade)
        dialog.caption += " (Cross-fade)";
    dialog.mode = crossFade ? kCrossFade : which;
    dialog.curve = fadeIn ? segment->fadeInCurve : segment->fadeOutCurve;
    dialog.length = fadeIn ? segment->fadeInSeconds : segment->fadeOutSeconds;
    if (dialog.DoModal() != IDOK)
        return;

    // The neighbour's edge moves by the cross-fade: a longer one would carry it past this
    // segment's far edge, up to beyond the session's end.
    double seconds = dialog.length;
    // A segment from 0.2 to 0.3 in a 60-second session lasts 6 seconds, so a cross-fade of 10 is
    // cut to 6; a plain fade keeps the length entered.
    if (crossFade)
        seconds = std::min(seconds, (segment->end - segment->start) * doc.length);
    (fadeIn ? segment->fadeInCurve : segment->fadeOutCurve) = dialog.curve;
    (fadeIn ? segment->fadeInSeconds : segment->fadeOutSeconds) = seconds;
    pane.syncNeighbourFades();
    view_.OnSessionChanged(0, 0);
    doc.setSessionModified();
    view_.repaint();
}
