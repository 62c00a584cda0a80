/*
 * Shows the session length and asks about the video's sound; No closes the dialog, while Yes runs
 * the extraction behind a progress bar. m_extracting is the state the handlers share: while it is
 * set, a second start and attempts to close are ignored, and while it is not, messages from the
 * job are dropped. The job's callback only posts messages, which the dialog's own thread turns
 * into bar movement or into a call of endExtraction().
 */
#include "tools/video/DlgSessionVideoAudio.h"

#include "core/base/FileNames.h"
#include "core/base/TimeTexts.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"
#include "platform/window/WinApi.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

#include <cmath>

namespace {

constexpr int kSelectedId = 1165;
constexpr int kLengthCaptionId = 1166;
constexpr int kLengthId = 1051;
constexpr int kQuestionId = 1168;
constexpr int kProgressId = 1117;
constexpr int kYesId = 1277;
constexpr int kNoId = 1276;
constexpr int kOkId = 4;
constexpr int kSeparatorId = 1218;

// Progress from the job, in thousandths.
constexpr UINT kExtractionProgress = WM_USER + 1;
// Message parameters are integers, so the fraction is multiplied by this for the post and divided
// again on arrival: 0.254 travels as 254.
constexpr double kProgressSteps = 1000.0;

void registerSessionVideoAudioTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.caption = "Background Video";
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        dialog.cx = 260;
        dialog.cy = 104;
        const DWORD label = WS_CHILD | WS_VISIBLE | SS_LEFT;
        const DWORD button = WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON;
        // The question and the progress bar overlap, and No and OK lie in the same place, so
        // showLayout() must not show both of a pair. Controls without WS_VISIBLE start hidden.
        dialog.items = {
            {"Static", "Background video was selected into the session.", kSelectedId, label, 10,
             10, 240, 10},
            {"Static", "Session length was set to: ", kLengthCaptionId, label, 10, 24, 100, 10},
            {"Static", "", kLengthId, label, 112, 24, 80, 10},
            {"Static", "", kSeparatorId, WS_CHILD | WS_VISIBLE, 10, 40, 240, 2},
            {"Static",
             "The video contains an audio track. Do you want to load the audio  into a session "
             "track?",
             kQuestionId, label, 10, 48, 240, 20},
            {"Static", "", kProgressId, WS_CHILD, 10, 52, 240, 12},
            {"Button", "Yes", kYesId, button | WS_VISIBLE, 146, 80, 50, 14},
            {"Button", "No", kNoId, button | WS_VISIBLE, 200, 80, 50, 14},
            {"Button", "OK", kOkId, button, 200, 80, 50, 14},
        };
        platform::window::registerDialogTemplate(kDlgSessionVideoAudioTemplate, dialog);
    });
}

} // namespace

CDlgSessionVideoAudio::CDlgSessionVideoAudio(StartExtraction startExtraction, CWnd* owner)
    : CUiDialog(kDlgSessionVideoAudioTemplate), m_startExtraction(std::move(startExtraction)) {
    registerSessionVideoAudioTemplate();
    m_pParentWnd = owner;
    mapCommand(kYesId, [this] {
        if (!m_extracting)
            this->startExtraction();
    });
    mapCommand(kNoId, [this] { OnOK(); });
    mapCommand(kOkId, [this] { OnOK(); });
    mapMessage(kExtractionProgress, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (m_extracting)
            m_progress.setProgress(static_cast<double>(wParam) / kProgressSteps);
        return 0;
    });
    // The job's end arrives here for success and failure alike, with the code in wParam.
    mapMessage(UWM_AUDIO_EXTRACTED, [this](WPARAM wParam, LPARAM) -> LRESULT {
        endExtraction(static_cast<TypeVideoPlayerError>(wParam));
        return 0;
    });
}

std::string CDlgSessionVideoAudio::mp3PathFor(const std::string& videoPath) {
    return removeFileExtension(videoPath) + ".mp3";
}

void CDlgSessionVideoAudio::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kSelectedId, m_selected);
    DDX_Control(pDX, kLengthCaptionId, m_lengthCaption);
    DDX_Control(pDX, kLengthId, m_length);
    DDX_Control(pDX, kQuestionId, m_question);
    DDX_Control(pDX, kProgressId, m_progress);
    DDX_Control(pDX, kYesId, m_yes);
    DDX_Control(pDX, kNoId, m_no);
    DDX_Control(pDX, kOkId, m_ok);
    DDX_Control(pDX, kSeparatorId, m_separator);
}

BOOL CDlgSessionVideoAudio::OnInitDialog() {
    CUiDialog::OnInitDialog();
    m_question.setStyle(false, false, true);
    // One hour, two minutes and five seconds read 01:02:05.
    const CTimeParts length = splitSeconds(sessionLength);
    m_length.setText(
        formatStdString("%02d:%02d:%02d", length.hours, length.minutes, length.seconds));
    // Emptied so that a path from an earlier showing is not taken for this one's result.
    m_mp3Path.clear();
    showLayout(false);
    return TRUE;
}

void CDlgSessionVideoAudio::showLayout(bool extracting) {
    m_yes.ShowWindow(extracting ? SW_HIDE : SW_SHOW);
    m_no.ShowWindow(extracting ? SW_HIDE : SW_SHOW);
    m_question.ShowWindow(extracting ? SW_HIDE : SW_SHOW);
    m_ok.ShowWindow(SW_HIDE);
    m_progress.ShowWindow(extracting ? SW_SHOW : SW_HIDE);
}

// No, a failed extraction and a successful one all end with IDOK, so a caller tells them apart by
// getMp3Path() and not by the dialog's result.
void CDlgSessionVideoAudio::OnOK() {
    if (!m_extracting)
        EndDialog(IDOK);
}

// The job holds the dialog's file until it ends, so the dialog stays until then.
void CDlgSessionVideoAudio::OnCancel() {
    if (!m_extracting)
        CUiDialog::OnCancel();
}

// The flag goes up before the job is started, so none of the job's messages can be handled while
// it is still down.
void CDlgSessionVideoAudio::startExtraction() {
    m_extracting = true;
    showLayout(true);
    m_progress.setProgress(0.0);
    // The job reaches the dialog only through posts to its handle, which are dropped once
    // the window is gone; a progress post is made only when the bar would move.
    const HWND self = m_hWnd;
    // posted starts at -1 so that a first report of 0.0 still gets through. After that only a
    // higher step is posted: 0.1233 gives 123 and is sent, 0.1234 gives 123 again and is not. The
    // lambda is mutable because it keeps this count in its own copy.
    VideoJobCallback callback = [self, posted = -1L](double value,
                                                     TypeVideoPlayerError code) mutable {
        // Every code but kVideoPlayerOk ends the job, kVideoPlayerDone included, and the value is
        // then ignored.
        if (code != kVideoPlayerOk) {
            ::PostMessage(self, UWM_AUDIO_EXTRACTED, static_cast<WPARAM>(code), 0);
            return;
        }
        const long steps = std::lround(value * kProgressSteps);
        if (steps > posted) {
            posted = steps;
            ::PostMessage(self, kExtractionProgress, static_cast<WPARAM>(steps), 0);
        }
    };
    // endExtraction() works out the MP3 path from videoPath again, so videoPath must not change
    // while the job runs.
    m_startExtraction(videoPath, mp3PathFor(videoPath), std::move(callback));
}

void CDlgSessionVideoAudio::endExtraction(TypeVideoPlayerError code) {
    if (!m_extracting)
        return;
    if (code == kVideoPlayerDone) {
        m_progress.setProgress(1.0);
        m_mp3Path = mp3PathFor(videoPath);
    } else {
        m_progress.setProgress(0.0);
        uiMessageBox("Video", formatStdString("Failed to extract audio (code %d).", code), "",
                     exclamation, UiMessageOk);
    }
    // Lowered after the message box has been closed, so OnOK() and OnCancel() still refuse to
    // close the dialog behind it.
    m_extracting = false;
    EndDialog(IDOK);
}
