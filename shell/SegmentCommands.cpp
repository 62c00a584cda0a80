/*
 * Carries out the commands on the segment selected in the tracks pane; mapSegmentCommands ties
 * each to a view message and builds a fresh command object for every message. Delete, paste and
 * align call stopForStructuralEdit before they touch the segment, and refresh the view afterwards.
 * An alignment is first planned as a CAlignPlan, and finishAlignment writes the times only when
 * refusalOf finds nothing against it. The object keeps nothing but the view, so the selection is
 * read anew for each command.
 */
#include "shell/SegmentCommands.h"

#include "dialogs/DlgPalette.h"
#include "shell/OrvenView.h"
#include "shell/SegmentAlignment.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

namespace {

void warn(const char* title, const char* text) {
    uiMessageBox(title, text, {}, exclamation, UiMessageOk);
}

} // namespace

CSegment* CSegmentCommands::selectedSegment() const {
    return view_.tracksPane().getSelectedSegment();
}

void CSegmentCommands::OnDeleteSegment() {
    CPaneTracks& pane = view_.tracksPane();
    if (!selectedSegment())
        return;
    view_.stopForStructuralEdit();
    CPaneGraph& graph = view_.graphPane();
    // The curve pane must let go of its reference segment while the pointer can still be compared,
    // before deleteSegment takes the segment off the track.
    if (selectedSegment() == graph.getReferenceSegment())
        graph.clearReference();
    CTrack& track = view_.session().tracks.getTrack(pane.selectedTrack);
    track.segments.deleteSegment(pane.selectedSegment);
    // Mute and solo are reset only when the last segment has gone; a track with segments left
    // keeps both.
    if (track.segments.isEmpty())
        track.mute = track.solo = false;
    // After the delete the old index would name the following segment or none, so the selection is
    // dropped and the properties and curve panes are emptied with it.
    pane.clearSelection();
    view_.propertiesPane().showSegment(nullptr);
    graph.setGraphs({}, -1);
    view_.session().setSessionModified();
    view_.repaint();
}

void CSegmentCommands::OnCopySegment() {
    CSegment* segment = selectedSegment();
    // Without a selection the command ends silently; the message is for a failed write alone.
    if (segment && !view_.session().presets.writeClipboard(*segment))
        warn("Segments", "Failed to copy the segment.");
}

void CSegmentCommands::OnPasteSegment() {
    CSegment* segment = selectedSegment();
    if (!segment)
        return;
    // The copied settings may bring other files, which the mixer reads.
    view_.stopForStructuralEdit();
    COrvenDoc& doc = view_.session();
    if (!doc.presets.readClipboard(*segment))
        warn("Segments", "Failed to paste the segment.");
    // A damaged clipboard may have been read in part.
    doc.tracks.fitFileSegments(doc.length);
    // The refresh and the modified mark follow a failed read too, as the segment may have changed
    // by then.
    view_.OnSessionChanged(0, 0);
    view_.repaint();
    doc.setSessionModified();
}

void CSegmentCommands::OnSegmentColor() {
    CSegment* segment = selectedSegment();
    if (!segment) {
        warn("Segment Color", "Please select a segment to set a segment color.");
        return;
    }
    CDlgPalette palette;
    palette.m_pParentWnd = &view_;
    // Closing the palette in another way than OK leaves both the colour and the modified mark
    // alone.
    if (palette.DoModal() != IDOK)
        return;
    segment->color = palette.chosenColor;
    view_.session().setSessionModified();
    view_.repaint();
}

CSegment* CSegmentCommands::alignSegment(bool toStart, CSegment* reference) {
    CSegment* segment = selectedSegment();
    const CPaneTracks& pane = view_.tracksPane();
    const COrvenDoc& doc = view_.session();
    // The zeros only fill the arguments when nothing is selected: planAlignment refuses an index
    // out of range before it uses the times.
    const CAlignPlan plan =
        planAlignment(doc.tracks, pane.selectedTrack, pane.selectedSegment, toStart, reference,
                      segment ? segment->start : 0.0, segment ? segment->end : 0.0, doc.length);
    if (const AlignRefusal refusal = refusalOf(plan); refusal != AlignRefusal::None) {
        warn("Segments", alignRefusalText(refusal));
        return nullptr;
    }
    finishAlignment(*segment, plan.start, plan.end);
    return plan.reference;
}

// The times-changed steps fit a file segment to its file and mark the session modified.
void CSegmentCommands::finishAlignment(CSegment& segment, double start, double end) {
    view_.stopForStructuralEdit();
    segment.start = start;
    segment.end = end;
    // Sent after both times are written, so that the handler works on the final range and not on a
    // half-moved segment.
    view_.sendToView(UWM_SEGMENT_TIMES_CHANGED, 0, 0);
    view_.repaint();
}

void CSegmentCommands::OnAlignLeft() {
    alignSegment(true, nullptr);
}

void CSegmentCommands::OnAlignRight() {
    alignSegment(false, nullptr);
}

// Both ends are planned before either moves, so a refused end leaves the start too.
void CSegmentCommands::OnMatchAbove() {
    CSegment* segment = selectedSegment();
    const CPaneTracks& pane = view_.tracksPane();
    const COrvenDoc& doc = view_.session();
    const int track = pane.selectedTrack;
    const int index = pane.selectedSegment;
    const CAlignPlan left =
        planAlignment(doc.tracks, track, index, true, nullptr, segment ? segment->start : 0.0,
                      segment ? segment->end : 0.0, doc.length);
    // A refused left plan is carried over as it is, so the single check below reports a refusal
    // from either step.
    CAlignPlan right = left;
    // The end is planned from the times the first step gave. A segment without a file from 0.3 to
    // 0.5 that touches a reference from 0.5 to 0.7 first becomes 0.5 to 0.5, then 0.5 to 0.7. The
    // length is therefore checked on the second plan only; checked on the first, this match would
    // be refused.
    if (left.refusal == AlignRefusal::None)
        right = planAlignment(doc.tracks, track, index, false, left.reference, left.start, left.end,
                              doc.length);
    if (const AlignRefusal refusal = refusalOf(right); refusal != AlignRefusal::None) {
        warn("Segments", alignRefusalText(refusal));
        return;
    }
    finishAlignment(*segment, right.start, right.end);
}

void mapSegmentCommands(COrvenView& view) {
    // The inner handler copies the method pointer, because it runs after this function has
    // returned; the view is held by reference and must outlive its handlers.
    const auto map = [&view](UINT message, void (CSegmentCommands::*command)()) {
        view.mapMessage(message, [&view, command](WPARAM, LPARAM) -> LRESULT {
            (CSegmentCommands(view).*command)();
            return 0;
        });
    };
    map(UWM_DELETE_SEGMENT, &CSegmentCommands::OnDeleteSegment);
    map(UWM_COPY_SEGMENT, &CSegmentCommands::OnCopySegment);
    map(UWM_PASTE_SEGMENT, &CSegmentCommands::OnPasteSegment);
    map(UWM_SEGMENT_COLOR, &CSegmentCommands::OnSegmentColor);
    map(UWM_ALIGN_LEFT, &CSegmentCommands::OnAlignLeft);
    map(UWM_ALIGN_RIGHT, &CSegmentCommands::OnAlignRight);
    map(UWM_MATCH_ABOVE, &CSegmentCommands::OnMatchAbove);
    // Mapped apart from the others because this command takes an argument, the side of the fade,
    // from the message.
    view.mapMessage(UWM_EDIT_FADE, [&view](WPARAM which, LPARAM) -> LRESULT {
        CSegmentCommands(view).OnEditFade(static_cast<int>(which));
        return 0;
    });
}
