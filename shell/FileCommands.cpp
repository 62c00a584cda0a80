#include "shell/FileCommands.h"

#include "core/base/FileNames.h"
#include "core/base/Folders.h"
#include "core/base/Registry.h"
#include "core/model/SegmentSuggestions.h"
#include "dialogs/DlgAbout.h"
#include "dialogs/DlgGetName.h"
#include "dialogs/DlgNotes.h"
#include "dialogs/DlgSessionLength.h"
#include "dialogs/DlgVoiceTexts.h"
#include "online/WebService.h"
#include "platform/window/Services.h"
#include "shell/OrvenView.h"
#include "shell/VideoCommands.h"
#include "tools/export/DlgExport.h"
#include "tools/export/ExportPath.h"
#include "tools/video/VideoJobRunner.h"
#include "ui/UiDialogMessage.h"

#include <cstdio>

namespace {

constexpr const char* kSessionFilter = "ORVEN Session Files (*.orv)";

void warn(const std::string& title, const std::string& text, const std::string& details = {}) {
    uiMessageBox(title, text, details, exclamation, UiMessageOk);
}

// The file's name without folder and extension, as a title or a transcript line.
std::string fileTitle(const std::string& path) {
    return removeFileExtension(getFileNamePart(path));
}

} // namespace

std::string makeTranscript(const CTracks& tracks) {
    std::string text = "Scripts and Suggestions\r\n"
                       "=======================\r\n"
                       "\r\n";
    for (int t = 0; t < tracks.getCount(); ++t) {
        const CTrack& track = tracks.getTrack(t);
        if (track.type != TypeTrack::Voice)
            continue;
        for (int s = 0; s < track.segments.getCount(); ++s) {
            const auto* voice =
                dynamic_cast<const CSegmentSuggestions*>(track.segments.getSegment(s));
            if (!voice)
                continue;
            for (const CFileListEntry& entry : voice->files)
                text += fileTitle(entry.path) + "\r\n";
            if (!voice->script.empty())
                text += voice->script + "\r\n";
            text += "\r\n";
        }
    }
    return text;
}

void CFileCommands::closeVideo() {
    CVideoCommands(view_).closeVideo();
}

void CFileCommands::OnNewSession() {
    if (!view_.commands().confirmSaveModified())
        return;
    closeVideo();
    view_.GetDocument()->OnNewDocument();
    view_.layoutPanes();
}

void CFileCommands::OnOpenSession() {
    if (!view_.commands().confirmSaveModified())
        return;
    platform::window::FileChoice choice;
    choice.title = "Open a session file";
    choice.initialFolder = readFolderSetting("FolderSessions");
    choice.filters = {{kSessionFilter, {"*.orv"}}};
    std::vector<std::string> paths;
    auto& chooser = platform::window::services().fileChooser;
    // Nothing is reset before a file is chosen: a cancel keeps the session as it was.
    if (!chooser || !chooser->chooseOpen(&view_, choice, paths) || paths.empty())
        return;
    const std::string& path = paths.front();
    closeVideo();
    CSessionDocument& document = *view_.GetDocument();
    document.OnNewDocument();
    COrvenDoc& doc = view_.session();
    if (!doc.OnOpenDocument(path)) {
        // The tracks read before the damage stay; the panes must not point into the old ones.
        view_.resetPanes();
        // Resetting the panes' window is no edit: the refused file leaves the new session.
        doc.clearModified();
        return;
    }
    regWriteString(RegHive::CurrentUser, "FolderSessions", getFolderPart(path));
    doc.setPathName(path);
    doc.setTitle(fileTitle(path));
    document.SetTitle(doc.getTitle());
    document.updateFrameTitle();
    CVideoCommands(view_).openBackgroundVideo(doc.videoPath, true);
}

void CFileCommands::OnSessionLength() {
    COrvenDoc& doc = view_.session();
    if (!doc.videoPath.empty()) {
        warn("Session", "The session length is set by the length of the background video.", "");
        return;
    }
    CDlgSessionLength dialog;
    dialog.m_pParentWnd = &view_;
    dialog.length = doc.length;
    if (dialog.DoModal() != IDOK)
        return;
    doc.length = dialog.length;
    doc.setSessionModified();
    doc.tracks.fitFileSegments(doc.length);
    view_.tracksPane().fitCrossFades();
    view_.OnSessionChanged(0, 0);
}

void CFileCommands::OnNotes() {
    COrvenDoc& doc = view_.session();
    CDlgNotes dialog(doc.notes, &view_);
    dialog.DoModal();
    doc.setSessionModified();
}

void CFileCommands::OnTranscript() {
    CDlgVoiceTexts dialog(makeTranscript(view_.session().tracks), &view_);
    dialog.DoModal();
}

void CFileCommands::OnExport() {
    if (view_.transport().checkSessionNotEmpty())
        return;
    COrvenDoc& doc = view_.session();
    // Declared first: its destructor waits for a video job that outlives the dialogs.
    CVideoJobRunner videoJobs;
    CDlgExport dialog(doc, makeExportPath(doc.getTitle(), doc.audioOptions.exportFormatType),
                      &view_);
    dialog.videoJob = [&videoJobs](const std::string& sourceVideo, const std::string& outputVideo,
                                   const std::string& audioPath, VideoJobCallback callback) {
        videoJobs.startReplaceAudio(sourceVideo, outputVideo, audioPath, std::move(callback));
    };
    dialog.DoModal();
}

void CFileCommands::OnTrackName() {
    const int index = view_.tracksPane().selectedTrack;
    COrvenDoc& doc = view_.session();
    if (index < 0 || index >= doc.tracks.getCount()) {
        warn("Track Name", "Please select a track to set a track name.");
        return;
    }
    const CTrack& track = doc.tracks.getTrack(index);
    std::string name = track.name.empty() ? getTrackTypeName(track.type) : track.name;
    if (!CDlgGetName::ask(&view_, "Enter track name", name))
        return;
    doc.tracks.setTrackName(index, name);
    doc.setSessionModified();
    view_.tracksPane().Invalidate(FALSE);
}

void CFileCommands::OnSegmentName() {
    CSegment* segment = view_.tracksPane().getSelectedSegment();
    if (!segment) {
        warn("Segments", "Please select a segment to set a segment name.");
        return;
    }
    std::string name = segment->name;
    if (!CDlgGetName::ask(&view_, "Enter segment name", name))
        return;
    segment->name = name;
    view_.session().setSessionModified();
    view_.tracksPane().Invalidate(FALSE);
    view_.propertiesPane().Invalidate(FALSE);
}

void CFileCommands::OnAbout() {
    CDlgAbout dialog(&view_);
    dialog.DoModal();
}

void CFileCommands::OnOpenUserGuide() {
    auto& desktop = platform::window::services().desktop;
    if (desktop && desktop->openUri(makeFileUri(getInstallPath() + "/Help/guide.pdf")))
        return;
    warn("User Guide", "Failed to open the PDF User Guide.",
         "Please install a PDF viewer of the system to view the PDF file.");
}

void CFileCommands::openWebPage(const char* path) {
    // Without a service address there is no page to open; the user is told so rather than
    // left wondering why the click did nothing.
    const std::string url = getServiceUrl(path);
    if (url.empty()) {
        warn("Web Site", "No web address is set for this page.",
             "The service's base address in the settings is empty.");
        return;
    }
    auto& desktop = platform::window::services().desktop;
    if (!desktop || !desktop->openUri(url))
        warn("Web Site", "Failed to open the web page.", url);
}

void CFileCommands::OnOpenTutorials() {
    openWebPage(kTutorialsPath);
}

void CFileCommands::OnOpenWebSite() {
    openWebPage(kHomePagePath);
}

void CFileCommands::OnOpenContact() {
    openWebPage(kContactPath);
}
