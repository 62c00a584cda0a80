/*
 * Lets the user deal with a finished sound file: rename, play, move or delete it, burn it to a CD
 * or put it into a video. The handlers work on m_folder and m_fileName, which follow a rename or a
 * move. A burn first converts the file on the dialog's thread if needed, then writes it on a
 * thread of its own, which reaches the controls and message boxes through posted calls and
 * finishes with UWM_CD_BURN_DONE. The video job reports through posted messages too. m_converting,
 * m_burning and m_videoRunning mark the job in hand.
 */
#include "tools/export/DlgExportEnd.h"

#include "core/base/FileNames.h"
#include "core/base/UiHooks.h"
#include "core/engine/AudioCdWriter.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/RegisterOnce.h"
#include "platform/window/Services.h"
#include "platform/window/WindowSystem.h"
#include "tools/export/CdWaveFile.h"
#include "tools/export/UiThreadCalls.h"
#include "ui/AppView.h"
#include "ui/FileMoveToFolder.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaption = "End of Export";
constexpr int kDoneId = 1040;
constexpr int kNameCaptionId = 1274;
constexpr int kLocationCaptionId = 1082;
constexpr int kNameId = 1126;
constexpr int kLocationId = 1260;
constexpr int kPlayId = 1211;
constexpr int kMoveId = 1215;
constexpr int kCommandsPlaceId = 1273;
constexpr int kStatusId = 1123;
constexpr int kProgressId = 1117;
// The id of the command list, which OnInitDialog creates itself; the template has no item for it.
constexpr int kCommandsId = 20000;
constexpr UINT_PTR kPlayTimer = 0;
// Calls posted by the burn thread and the video job.
constexpr UINT kPostedCall = WM_USER + 1;
constexpr UINT kVideoProgress = WM_USER + 2;

struct CommandRow {
    const char* icon;
    const char* text;
};

// OnInitDialog adds the rows in this order and runRow gets a row's number back, so the order here
// has to agree with the constants in that switch.
constexpr CommandRow kRows[] = {
    {"export_end_video.svg", "Export video"},
    {"export_end_cd.svg", "Write the sound file to an Audio-CD"},
    {"gen_open.svg", "Open the containing folder"},
    {"gen_del.svg", "Delete the sound file and finish"},
    {"gen_exit.svg", "Finish - I'll handle the sound file later"},
};

void registerExportEndTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.caption = kCaption;
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        dialog.cx = 320;
        dialog.cy = 258;
        const DWORD label = WS_CHILD | WS_VISIBLE | SS_LEFT;
        const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        // The commands place lacks WS_VISIBLE: it only lends its rectangle to the command list
        // created over it.
        dialog.items = {
            {"Static", "The sound file was successfully created", kDoneId, label, 10, 8, 300, 12},
            {"Static", "Click to edit the name of the sound file, press 'Enter' to accept",
             kNameCaptionId, label, 10, 24, 300, 10},
            {"Static", "", kNameId, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 36, 240, 14},
            {"Button", "Play file", kPlayId, button, 256, 36, 54, 14},
            {"Static", "Folder location of the sound file", kLocationCaptionId, label, 10, 56, 300,
             10},
            {"Static", "", kLocationId, label, 10, 68, 240, 14},
            {"Button", "Move to folder", kMoveId, button, 256, 68, 54, 14},
            {"Static", "", kCommandsPlaceId, WS_CHILD, 10, 90, 300, 116},
            {"Static", "Wait", kStatusId, label, 10, 210, 300, 22},
            {"Static", "", kProgressId, WS_CHILD | WS_VISIBLE, 10, 234, 300, 12},
        };
        platform::window::registerDialogTemplate(kDlgExportEndTemplate, dialog);
    });
}

// With 100 the text has 82 characters and fits the buffer of 120; snprintf would cut a longer
// wording instead of writing past the end.
std::string conversionText(int percent) {
    char text[120];
    std::snprintf(text, sizeof text,
                  "Exported sound file format needs conversion. Creating a temporary WAV "
                  "file... %d%%",
                  percent);
    return text;
}

// The burn's message boxes, asked on the dialog's thread; a closed dialog answers Cancel.
class CPostedCdMessages : public IAudioCdMessages {
public:
    explicit CPostedCdMessages(const CUiThreadCalls& calls) : m_calls(calls) {}

    bool askToInsertDisc(const std::string& text) override {
        // The text is captured by value, so the call holds its own copy however late the dialog's
        // thread runs it.
        return m_calls.ask(
                   [text] {
                       return uiMessageBox(kAudioCdCaption, text, "", information,
                                           UiMessageOk | UiMessageCancel);
                   },
                   UiMessageCancel) == UiMessageOk;
    }
    void showError(const std::string& text, const std::string& details) override {
        // The answer is not used. Asking instead of posting makes the burn thread wait until the
        // user has seen the error.
        m_calls.ask(
            [text, details] {
                return uiMessageBox(kAudioCdCaption, text, details, exclamation, UiMessageOk);
            },
            UiMessageOk);
    }

private:
    const CUiThreadCalls& m_calls;
};

// The video next to the source: "name-orven.ext".
std::string videoOutputPath(const std::string& video) {
    // The extension comes without its dot, which is added back here: "clip.mp4" becomes
    // "clip-orven.mp4", and "clip" without an extension becomes "clip-orven".
    const std::string extension = getFileExtension(video);
    return removeFileExtension(video) + "-orven" + (extension.empty() ? "" : "." + extension);
}

// One report of the video job, made on the heap by its callback and freed by the handler of
// kVideoProgress.
struct VideoReport {
    double value;
    TypeVideoPlayerError code;
};

} // namespace

CDlgExportEnd::CDlgExportEnd(std::string folder, std::string fileName, CWnd* owner,
                             platform::cd::DriveAccess& drives)
    : CUiDialog(kDlgExportEndTemplate), m_folder(std::move(folder)),
      m_fileName(std::move(fileName)), m_drives(drives),
      m_preview(*this, m_play, kPlayTimer, kCaption) {
    mapHandler<WM_TIMER>(&CDlgExportEnd::OnTimer);
    registerExportEndTemplate();
    m_pParentWnd = owner;
    mapCommand(kPlayId, [this] { m_preview.toggle(getPath()); });
    mapCommand(kMoveId, [this] { moveToFolder(); });
    mapMessage(UWM_COMMAND_ROW, [this](WPARAM wParam, LPARAM) -> LRESULT {
        runRow(static_cast<int>(wParam));
        return 0;
    });
    mapMessage(UWM_VALUE_COMMITTED, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // lParam names the sending control, and commits of any other control are ignored. The
        // string still belongs to the sender and is passed on by reference, so that a refused name
        // can be put right in it.
        if (platform::window::borrowedPayload<CWnd>(lParam) == &m_name)
            rename(*platform::window::borrowedPayload<std::string>(wParam));
        return 0;
    });
    mapMessage(UWM_CD_BURN_DONE, [this](WPARAM, LPARAM) -> LRESULT {
        onBurnDone();
        return 0;
    });
    mapMessage(kPostedCall, [](WPARAM wParam, LPARAM) -> LRESULT {
        CUiThreadCalls::runPosted(wParam);
        return 0;
    });
    mapMessage(kVideoProgress, [this](WPARAM wParam, LPARAM) -> LRESULT {
        // Takes over the report that postOwned sent, so it is freed when the handler returns.
        std::unique_ptr<VideoReport> report = platform::window::ownedPayload<VideoReport>(wParam);
        onVideoExportProgress(report->value, report->code);
        return 0;
    });
}

CDlgExportEnd::~CDlgExportEnd() {
    // A thread that was never started, or that endBurn has joined, leaves nothing to wait for.
    if (!m_burnThread.joinable())
        return;
    // Gone while burning (the program ends): the thread's questions are answered for a
    // closed dialog, and what it writes is let finish.
    DestroyWindow();
    // Must come before the join in endBurn: the thread may be waiting for an answer that this
    // thread, once blocked in the join, could no longer give.
    m_burnCalls->close();
    endBurn();
}

void CDlgExportEnd::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kDoneId, m_done);
    DDX_Control(pDX, kNameCaptionId, m_nameCaption);
    DDX_Control(pDX, kLocationCaptionId, m_locationCaption);
    DDX_Control(pDX, kLocationId, m_location);
    DDX_Control(pDX, kNameId, m_name);
    DDX_Control(pDX, kPlayId, m_play);
    DDX_Control(pDX, kMoveId, m_move);
    DDX_Control(pDX, kCommandsPlaceId, m_commandsPlace);
    DDX_Control(pDX, kStatusId, m_status);
    DDX_Control(pDX, kProgressId, m_progress);
}

BOOL CDlgExportEnd::OnInitDialog() {
    CUiDialog::OnInitDialog();
    SetWindowText(kCaption);
    // Only the stem can be edited; the extension stays in m_fileName.
    m_name.setText(removeFileExtension(m_fileName));
    m_location.setStyle(false, true, false);
    m_location.setText(m_folder);
    CRect place;
    m_commandsPlace.GetWindowRect(&place);
    // GetWindowRect gives screen coordinates, while a child window is created in its parent's
    // client coordinates.
    ScreenToClient(&place);
    m_commands.Create(nullptr, "", WS_CHILD | WS_VISIBLE, place, this, kCommandsId);
    const std::string icons = getUiFolder() + "/icons/commands/";
    for (const CommandRow& row : kRows)
        m_commands.addCommand(row.text, icons, row.icon);
    m_commands.updateLayout();
    // The conversion's status takes two lines.
    m_status.setStyle(false, false, true);
    m_status.setText("Ready");
    m_progress.setShowText(false);
    m_progress.setProgress(0);
    enableControls(true);
    return TRUE;
}

int CDlgExportEnd::tell(const std::string& text, const std::string& details, int icon,
                        int buttons) {
    return uiMessageBox(kCaption, text, details, static_cast<UiMessageIcon>(icon), buttons);
}

void CDlgExportEnd::showInFolder(const std::string& folder, const std::string& file) {
    auto& desktop = platform::window::services().desktop;
    // A missing desktop service is told to the user in the same way as a failed call.
    if (!desktop || !desktop->showInFolder(folder, file))
        tell("Failed to open the folder.", folder, exclamation);
}

void CDlgExportEnd::setStatusText(const std::string& text) {
    m_status.setText(text);
}

void CDlgExportEnd::setProgress(double fraction) {
    m_progress.setProgress(fraction);
}

void CDlgExportEnd::rename(std::string& text) {
    // The message box takes the focus, and the edit commits again as it loses it.
    if (m_renaming)
        return;
    m_renaming = true;
    renameTo(text);
    m_renaming = false;
}

// The text is input and output: after a refusal it is set back to the stem in use, and the edit
// field with it. An accepted name leaves it as typed, and m_fileName takes the name that
// renameFileStem reports.
void CDlgExportEnd::renameTo(std::string& text) {
    m_preview.stop();
    const CFileRename result = renameFileStem(m_folder, m_fileName, text, fileCalls);
    switch (result.outcome) {
    case CFileRename::Outcome::Unchanged:
    case CFileRename::Outcome::Renamed:
        m_fileName = result.fileName;
        return;
    case CFileRename::Outcome::NotPlain:
        tell("Failed to rename the sound file.",
             "A file name cannot be empty, \".\" or \"..\", and cannot hold \"/\" or control "
             "characters.",
             exclamation);
        break;
    case CFileRename::Outcome::Failed: {
        const std::string extension = getFileExtension(m_fileName);
        // The user typed only the stem, so the message adds the extension to name the file really
        // in the way: "take" for "song.wav" gives "take.wav".
        const std::string wanted = extension.empty() ? text : text + "." + extension;
        tell("Failed to rename the sound file.",
             result.error == std::errc::file_exists
                 ? "A file named \"" + wanted + "\" already exists in the folder."
                 : result.error.message(),
             exclamation);
        break;
    }
    }
    // Reached only after a refusal, since the accepted outcomes have returned. If "a/b" was typed
    // for "song.wav", the field shows "song" again.
    text = removeFileExtension(m_fileName);
    m_name.setText(text);
}

void CDlgExportEnd::OnTimer(UINT_PTR id) {
    // The preview claims its own timer; other ids go on to the base class.
    if (!m_preview.onTimer(id))
        CUiDialog::OnTimer(id);
}

void CDlgExportEnd::moveToFolder() {
    m_preview.stop();
    // The helper works with m_folder itself, so after a success the label is simply filled from it
    // again.
    if (moveFileToChosenFolder(this, m_folder, m_fileName,
                               {kCaption, "File was moved successfully.", false}, fileCalls))
        m_location.setText(m_folder);
}

void CDlgExportEnd::deleteAndClose() {
    std::error_code error;
    // fs::remove also returns false, without an error, when the file is not there, so a file that
    // is already gone counts as a failure too. The dialog closes in both cases.
    if (fs::remove(getPath(), error))
        tell("Sound file was deleted.", "", information);
    else
        tell("Failed to delete the sound file.", "", exclamation);
    close(IDOK);
}

void CDlgExportEnd::runRow(int row) {
    // The other rows use the file or leave the dialog, so playback ends first. The video row
    // leaves the preview alone.
    if (row != kExportVideo)
        m_preview.stop();
    switch (row) {
    case kExportVideo:
        exportVideo();
        break;
    case kBurnAudioCd:
        burnAudioCd();
        break;
    case kOpenFolder:
        showInFolder(m_folder, m_fileName);
        break;
    case kDelete:
        // Checked before the deletion because close refuses only afterwards, when a running job
        // would already have lost its file.
        if (!isBusy())
            deleteAndClose();
        break;
    case kFinish:
        close(IDOK);
        break;
    default:
        break;
    }
}

void CDlgExportEnd::OnCancel() {
    close(IDCANCEL);
}

// The common way out for Finish, Delete and Cancel. While a job runs the request is dropped, since
// that job still reports to this window.
void CDlgExportEnd::close(int result) {
    if (isBusy())
        return;
    m_preview.stop();
    EndDialog(result);
}

void CDlgExportEnd::enableControls(bool enable) {
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        child->EnableWindow(enable);
    // These two show the running job, so they stay enabled even when the other controls are not.
    m_status.EnableWindow(TRUE);
    m_progress.EnableWindow(TRUE);
}

void CDlgExportEnd::burnAudioCd() {
    // The conversion handles messages as it goes, so this method can be entered again in the
    // middle of it. Clearing m_converting makes the conversion's next check fail; the outer call
    // then gets false from makeCdWaveFile and ends the dialog.
    if (m_converting) {
        if (tell("Are you sure you want to cancel the burning process?", "", question,
                 UiMessageYes | UiMessageCancel) == UiMessageYes)
            m_converting = false;
        return;
    }
    if (m_burning || m_videoRunning)
        return;
    // Set before makeCdWaveFile, whose conversion goes on only while this is true and which checks
    // it once more at its end.
    m_converting = true;
    enableControls(false);
    if (!makeCdWaveFile()) {
        m_converting = false;
        // Ends the dialog for a failed conversion as well as for a cancelled one. No burn thread
        // exists yet, so there is nothing to join.
        EndDialog(IDCANCEL);
        return;
    }
    m_burning = true;
    m_converting = false;
    // Made anew for each burn and dropped by endBurn. It has to exist before the thread starts,
    // which gets a copy of it.
    m_burnCalls.emplace(m_hWnd, kPostedCall);
    // std::thread copies its arguments, so the path and the window handle are the thread's own. It
    // still reads m_drives and burnerIndex through this, which is why the dialog must not go
    // before the thread is joined.
    m_burnThread = std::thread(&CDlgExportEnd::burnThread, this, m_hWnd, *m_burnCalls,
                               m_cdTempPath.empty() ? getPath() : m_cdTempPath);
}

// Leaves m_cdTempPath empty when no conversion is needed; burnAudioCd then hands the exported file
// itself to the burn thread.
bool CDlgExportEnd::makeCdWaveFile() {
    m_cdTempPath.clear();
    if (!needsConversion)
        return true;
    m_status.setText(conversionText(0));
    m_progress.setProgress(0);
    m_cdTempPath = m_folder + "/" + kCdTempFileName;
    const bool converted = convertToCdWave(
        getPath(), m_cdTempPath, [this] { return m_converting; },
        [this](int percent) {
            // The bar takes a fraction, so 37 percent becomes 0.37. Pumping messages here keeps
            // the window painted and lets a cancel through; it happens only when the percentage
            // has grown.
            m_progress.setProgress(percent / 100.0);
            m_status.setText(conversionText(percent));
            pumpMessages();
        });
    m_status.setText("");
    // convertToCdWave has already removed its unfinished file, so no path is kept for endBurn to
    // delete.
    if (!converted)
        m_cdTempPath.clear();
    return converted && m_converting;
}

// On the burn thread: touches nothing of the dialog but the drives and the burner's index.
void CDlgExportEnd::burnThread(HWND self, const CUiThreadCalls& calls, const std::string& path) {
    // Each update of the text or the bar is wrapped in a call that runs later on the dialog's
    // thread.
    CPostedAudioCdProgress progress(
        *this, [&calls](std::function<void()> update) { calls.post(std::move(update)); });
    CPostedCdMessages messages(calls);
    CAudioCdWriter writer(m_drives);
    // One pass for each disc. The path stays the same, so further copies use the same temporary
    // file, which therefore lives until endBurn.
    for (;;) {
        progress.setStatusText("Ready");
        progress.setProgress(0);
        const bool burned = writer.writeAudioCd(progress, messages, path, burnerIndex);
        progress.setStatusText("Ready");
        progress.setProgress(0);
        // A write that did not succeed offers no further copy, but the done message after the loop
        // is still posted, so the dialog gets its controls back.
        if (!burned)
            break;
        // If the dialog is closed the answer is No, which ends the loop and lets the destructor's
        // join return.
        const int again = calls.ask(
            [] {
                return uiMessageBox(
                    kCaption, "Audio-CD was burned successfully.",
                    "Do you want to burn another copy?\n\nTo burn another Audio-CD, please insert "
                    "a blank CD to the CD drive and click \"Yes\".\n\nTo finish the burning "
                    "process, click \"No\".",
                    question, UiMessageYes | UiMessageNo);
            },
            UiMessageNo);
        if (again != UiMessageYes)
            break;
    }
    ::PostMessage(self, UWM_CD_BURN_DONE, 0, 0);
}

// The join comes first because the thread may still be reading the temporary file. The done
// message is the thread's last step, so from there the wait is short; from the destructor it can
// last until the disc is written.
void CDlgExportEnd::endBurn() {
    if (m_burnThread.joinable())
        m_burnThread.join();
    m_burnCalls.reset();
    if (!m_cdTempPath.empty()) {
        std::error_code ignored;
        fs::remove(m_cdTempPath, ignored);
        m_cdTempPath.clear();
    }
}

void CDlgExportEnd::onBurnDone() {
    endBurn();
    enableControls(true);
    m_burning = false;
    if (CAppView* view = getActiveAppView()) {
        std::string line = "CD-Burn completed.";
        // The string is only lent and dies with this block, so the view must copy whatever it
        // wants to keep.
        view->sendToView(UWM_LOG_EVENT, platform::window::lentW(&line));
    }
}

void CDlgExportEnd::exportVideo() {
    // A missing job counts like a missing video. This is checked before isBusy, so the explanation
    // appears even while a job runs.
    if (videoPath.empty() || !videoJob) {
        tell("The session doesn't include a video.",
             "To select a video into this session, please click \"Session\" on the top toolbar.",
             exclamation);
        return;
    }
    if (isBusy())
        return;
    // Kept in a member because the Show button needs it when the job has ended.
    m_videoOutput = videoOutputPath(videoPath);
    m_status.setText("Exporting video...");
    enableControls(false);
    m_videoRunning = true;
    // The callback holds the window handle and not this, so a report does not touch the dialog
    // object until its message is handled.
    const HWND self = m_hWnd;
    videoJob(videoPath, m_videoOutput, getPath(), [self](double value, TypeVideoPlayerError code) {
        platform::window::postOwned(self, kVideoProgress,
                                    std::make_unique<VideoReport>(VideoReport{value, code}));
    });
}

void CDlgExportEnd::onVideoExportProgress(double value, TypeVideoPlayerError code) {
    // Drops reports that arrive after the final one, which would otherwise move the bar or show a
    // second message.
    if (!m_videoRunning)
        return;
    if (code == kVideoPlayerOk) {
        // NaN and infinity become 0, since clamp cannot order a NaN; after that 1.2 is shown as
        // 1.0 and -0.5 as 0.
        m_progress.setProgress(std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 1.0));
        return;
    }
    // Cleared before the message box, whose own loop can deliver further reports. The controls
    // come back only after the box is answered.
    m_videoRunning = false;
    m_progress.setProgress(0);
    m_status.setText("Ready");
    // kVideoPlayerOk meant progress and has returned above; Done is the success, and any other
    // code is a failure whose number is shown.
    if (code == kVideoPlayerDone) {
        if (tell("Video exported successfully.",
                 "Click 'Show' to open the folder with the exported video file.", information,
                 UiMessageOk | UiMessageShow) == UiMessageShow) {
            showInFolder(getFolderPart(m_videoOutput), getFileNamePart(m_videoOutput));
        }
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "Failed to extract audio (code %d).",
                      static_cast<int>(code));
        tell(text, "", exclamation);
    }
    enableControls(true);
}
