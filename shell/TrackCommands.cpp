#include "shell/TrackCommands.h"

#include "core/model/TrackTypes.h"
#include "dialogs/DlgPalette.h"
#include "dialogs/DlgTrackType.h"
#include "shell/OrvenView.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

void CTrackCommands::clearPanels() {
    view_.tracksPane().clearSelection();
    view_.propertiesPane().showSegment(nullptr);
    view_.graphPane().setGraphs({}, -1);
}

void CTrackCommands::OnAddTrack() {
    CDlgTrackType dialog;
    dialog.m_pParentWnd = &view_;
    for (int kind = 0; kind < kTrackTypeCount; ++kind)
        dialog.names.push_back(getTrackTypeName(kind));
    dialog.DoModal();
    const int kind = dialog.chosenIndex;
    if (kind < 0 || kind >= kTrackTypeCount)
        return;
    view_.stopForStructuralEdit();
    CPaneTracks& pane = view_.tracksPane();
    const int added = view_.session().tracks.addTrack(pane.selectedTrack, kind);
    pane.updateRowScroll();
    pane.ensureTrackVisible(added);
    view_.session().setSessionModified();
    view_.repaint();
}

void CTrackCommands::OnDuplicateTrack() {
    CPaneTracks& pane = view_.tracksPane();
    if (pane.selectedTrack == -1)
        return;
    view_.stopForStructuralEdit();
    const int copy = view_.session().tracks.duplicateTrack(pane.selectedTrack);
    pane.updateRowScroll();
    pane.ensureTrackVisible(copy);
    view_.session().setSessionModified();
    view_.repaint();
}

void CTrackCommands::OnRemoveTrack() {
    CPaneTracks& pane = view_.tracksPane();
    if (pane.selectedTrack == -1)
        return;
    CTracks& tracks = view_.session().tracks;
    if (!tracks.getTrack(pane.selectedTrack).segments.isEmpty() &&
        uiMessageBox("Tracks",
                     "Are you sure you want to remove the selected track with its segments?", {},
                     question, UiMessageYes | UiMessageCancel) != UiMessageYes)
        return;
    view_.stopForStructuralEdit();
    // The reference curve would outlive its segment.
    const CSegments& segments = tracks.getTrack(pane.selectedTrack).segments;
    for (int i = 0; i < segments.getCount(); ++i)
        if (segments.getSegment(i) == view_.graphPane().getReferenceSegment())
            view_.graphPane().clearReference();
    tracks.removeTrack(pane.selectedTrack);
    clearPanels();
    pane.updateRowScroll();
    view_.session().setSessionModified();
    view_.repaint();
}

void CTrackCommands::OnRemoveEmptyTracks() {
    view_.stopForStructuralEdit();
    view_.session().tracks.removeEmptyTracks();
    clearPanels();
    view_.tracksPane().updateRowScroll();
    view_.session().setSessionModified();
    view_.repaint();
}

void CTrackCommands::OnActivateAllTracks() {
    view_.session().tracks.clearMuteSolo();
    // Repaints and hands the flags to a running mixer.
    view_.transport().trackFlagsChanged();
    view_.session().setSessionModified();
    view_.repaint();
}

void CTrackCommands::OnTrackColor(int index) {
    COrvenDoc& doc = view_.session();
    if (doc.isPlaying)
        return;
    if (index == -1)
        index = view_.tracksPane().selectedTrack;
    if (index < 0 || index >= doc.tracks.getCount()) {
        uiMessageBox("Tracks", "Please select a track to set a track color.", {}, exclamation,
                     UiMessageOk);
        return;
    }
    CDlgPalette palette;
    palette.m_pParentWnd = &view_;
    if (palette.DoModal() != IDOK)
        return;
    const int answer = uiMessageBox(
        "Tracks", "Do you want to set the new color to all segments of the current track?", {},
        question, UiMessageYes | UiMessageNo | UiMessageCancel);
    if (answer != UiMessageYes && answer != UiMessageNo)
        return;
    CTrack& track = doc.tracks.getTrack(index);
    track.color = palette.chosenColor;
    if (answer == UiMessageYes) {
        for (int i = 0; i < track.segments.getCount(); ++i)
            track.segments.getSegment(i)->color = palette.chosenColor;
    }
    doc.setSessionModified();
    view_.repaint();
}

void mapTrackCommands(COrvenView& view) {
    const auto map = [&view](UINT message, void (CTrackCommands::*command)()) {
        view.mapMessage(message, [&view, command](WPARAM, LPARAM) -> LRESULT {
            (CTrackCommands(view).*command)();
            return 0;
        });
    };
    map(UWM_ADD_TRACK, &CTrackCommands::OnAddTrack);
    map(UWM_DUPLICATE_TRACK, &CTrackCommands::OnDuplicateTrack);
    map(UWM_REMOVE_TRACK, &CTrackCommands::OnRemoveTrack);
    map(UWM_REMOVE_EMPTY_TRACKS, &CTrackCommands::OnRemoveEmptyTracks);
    map(UWM_ACTIVATE_ALL_TRACKS, &CTrackCommands::OnActivateAllTracks);
    view.mapMessage(UWM_TRACK_COLOR, [&view](WPARAM wParam, LPARAM) -> LRESULT {
        CTrackCommands(view).OnTrackColor(static_cast<int>(wParam));
        return 0;
    });
}
