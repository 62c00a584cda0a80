/*
 * Brings recorded audio into the session, either into the selected segment or as a new segment on
 * a new track. An edit stops playback first, then changes the model, has the file information
 * updated and ends in sessionChanged(), which refits the file segments and refreshes the view. For
 * a new track, insertTrackForKind() supplies the index that placeNewSegment() then fills and
 * selects.
 */
#include "shell/RecordingCommands.h"

#include "core/base/Folders.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentSuggestions.h"
#include "shell/OrvenView.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

#include <algorithm>

namespace {

constexpr double kRecordingVolume = 100.0;

CFileListEntry libraryEntry(const std::string& path) {
    CFileListEntry entry{path, false};
    entry.libraryRelative = makeLibraryRelative(entry.path);
    return entry;
}

} // namespace

// Points at the segment's own script, so a write through it changes the session directly. With no
// selection both casts give null, and so does this.
std::string* CRecordingCommands::recorderSegmentSlot() const {
    CSegment* segment = view_.tracksPane().getSelectedSegment();
    if (auto* voice = dynamic_cast<CSegmentSuggestions*>(segment))
        return &voice->script;
    if (auto* external = dynamic_cast<CSegmentMusicExt*>(segment))
        return &external->script;
    return nullptr;
}

void CRecordingCommands::sessionChanged() {
    COrvenDoc& doc = view_.session();
    // The segments are fitted before the view is told, so the refresh already shows the fitted
    // result.
    doc.tracks.fitFileSegments(doc.length);
    view_.OnSessionChanged(0, 0);
    view_.sendToView(UWM_REFRESH_PANES, 0, 0);
    view_.Invalidate(FALSE);
}

bool CRecordingCommands::addRecordingToSelectedSegment(const std::string& path) {
    CSegment* segment = view_.tracksPane().getSelectedSegment();
    auto* external = dynamic_cast<CSegmentMusicExt*>(segment);
    auto* voice = dynamic_cast<CSegmentSuggestions*>(segment);
    if (!external && !voice) {
        uiMessageBox("Sound Recorder", "No voice or external audio segment is currently selected.",
                     "Select a command to add the recorded file to a new segment on a new track.",
                     exclamation, UiMessageOk);
        return false;
    }
    view_.stopForStructuralEdit();
    // An external audio segment has one path, which is replaced; a voice segment has a list of
    // files, which grows by one entry.
    if (external)
        external->path = path;
    else
        voice->files.push_back(libraryEntry(path));
    COrvenDoc& doc = view_.session();
    segment->volume.setValue(kRecordingVolume);
    segment->updateFileInfo(doc.length, doc.audioOptions.getSampleRate());
    doc.setSessionModified();
    sessionChanged();
    return true;
}

int CRecordingCommands::insertTrackForKind(int kind) {
    view_.stopForStructuralEdit();
    CTracks& tracks = view_.session().tracks;
    // The new track is inserted at the index of the first track of the same kind; addTrack is used
    // when there is none.
    for (int i = 0; i < tracks.getCount(); ++i) {
        if (tracks.getTrack(i).type == kind)
            return tracks.insertTrack(i, kind, false);
    }
    return tracks.addTrack(-1, kind);
}

void CRecordingCommands::addRecordingOnNewTrack(const std::string& path, int kind) {
    const int t = insertTrackForKind(kind);
    std::unique_ptr<CSegment> segment = CSegments::createSegment(kind);
    if (auto* voice = dynamic_cast<CSegmentSuggestions*>(segment.get())) {
        voice->order = 0;
        voice->files.push_back(libraryEntry(path));
    } else if (auto* external = dynamic_cast<CSegmentMusicExt*>(segment.get())) {
        external->path = path;
    }
    placeNewSegment(t, std::move(segment));
}

void CRecordingCommands::placeNewSegment(int t, std::unique_ptr<CSegment> made) {
    view_.stopForStructuralEdit();
    COrvenDoc& doc = view_.session();
    CTrack& track = doc.tracks.getTrack(t);
    // Taken before the move: ownership passes to the track, but the segment object stays where it
    // is, so the reference remains valid.
    CSegment& segment = *made;
    segment.start = 0.0;
    segment.end = 1.0;
    segment.color = track.color;
    const int index = track.segments.insertSegment(std::move(made));
    segment.updateFileInfo(doc.length, doc.audioOptions.getSampleRate());
    // Start and end are fractions of the session: 30 out of 600 gives 0.05, and with the cursor at
    // 0.98 the segment runs from 0.95 to 1. A recording longer than the session starts at 0 and is
    // cut at 1.
    const double length = doc.length > 0 ? (segment.trimEnd - segment.trimStart) / doc.length : 1.0;
    // At the end of the session the segment still gets its length, ending at the end.
    segment.start = std::min(std::max(doc.cursorPosition, 0.0), std::max(0.0, 1.0 - length));
    segment.end = std::min(segment.start + length, 1.0);
    segment.volume.setValue(kRecordingVolume);
    view_.tracksPane().selectedTrack = t;
    view_.tracksPane().selectedSegment = index;
    doc.setSessionModified();
    sessionChanged();
}

void CRecordingCommands::afterSoundEditor() {
    CSegment* segment = view_.tracksPane().getSelectedSegment();
    if (!segment)
        return;
    view_.stopForStructuralEdit();
    COrvenDoc& doc = view_.session();
    segment->updateFileInfo(doc.length, doc.audioOptions.getSampleRate());
    // The trim is reset to the whole file, and only after updateFileInfo, because trimEnd takes
    // the duration that call updates.
    segment->trimStart = 0.0;
    segment->trimEnd = segment->fileDuration;
    sessionChanged();
}
