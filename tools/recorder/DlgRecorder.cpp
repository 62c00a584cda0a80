#include "tools/recorder/DlgRecorder.h"

#include "core/base/FileNames.h"
#include "core/base/Folders.h"
#include "core/base/TimeTexts.h"
#include "core/model/AudioOptions.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/Services.h"
#include "res/RecorderDialogTemplates.h"
#include "tools/recorder/DlgCountdown.h"
#include "tools/recorder/DlgRecorderEnd.h"
#include "tools/recorder/RecorderScript.h"
#include "ui/AppView.h"
#include "ui/Drawing.h"
#include "ui/PaintBuffer.h"
#include "ui/Theme.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"
#include "ui/UiSvgIcon.h"

#include <algorithm>

namespace script = recorder_script;

namespace {

constexpr UINT_PTR kTimer = 1;
// Posted by the worker's writer thread; wParam is the audio layer's code.
constexpr UINT kWriteFailedMessage = WM_USER + 1;
constexpr const char* kCaption = "Script Recorder";
const CColor kOrange{255, 150, 0};

struct IconButton {
    int id;
    const char* icon;
    const char* label;
    bool shown;
};

// Of each pair one button shows: session playback and monitoring start off.
constexpr IconButton kIconButtons[] = {
    {IDC_RECORDER_RECORD, "/icons/gen_record.svg", "Record", true},
    {IDC_RECORDER_PAUSE, "/icons/gen_pause.svg", "Pause", true},
    {IDC_RECORDER_STOP, "/icons/gen_stop.svg", "Stop", true},
    {IDC_RECORDER_SESSION_ON, "/icons/gen_play.svg", "Session On", false},
    {IDC_RECORDER_SESSION_OFF, "/icons/gen_play.svg", "Session Off", true},
    {IDC_RECORDER_VOICE_ON, "/icons/gen_record.svg", "Voice On", false},
    {IDC_RECORDER_VOICE_OFF, "/icons/gen_record.svg", "Voice Off", true},
};

constexpr int kBandHeight = 60;
constexpr int kButtonWidth = 66;

} // namespace

CDlgRecorder::CDlgRecorder(CWnd* owner) : CUiDialog(IDD_RECORDER) {
    mapHandler<WM_TIMER>(&CDlgRecorder::OnTimer);
    mapHandler<WM_PAINT>(&CDlgRecorder::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CDlgRecorder::OnEraseBkgnd);
    registerRecorderDialogTemplates();
    m_pParentWnd = owner;
    mapMessage(kWriteFailedMessage, [this](WPARAM wParam, LPARAM) -> LRESULT {
        showWriteFailure(static_cast<int>(wParam));
        return 0;
    });
    mapCommand(IDC_RECORDER_RECORD, [this] { record(); });
    mapCommand(IDC_RECORDER_STOP, [this] { stopRecording(); });
    mapCommand(IDC_RECORDER_PAUSE, [this] { pauseRecording(); });
    // The switches and the script's text stay as they are while recording.
    const auto pair = [this](int on, int off, std::function<void(int)> chosen) {
        for (const int id : {on, off}) {
            mapCommand(static_cast<UINT>(id), [this, id, other = id == on ? off : on, chosen] {
                if (m_recording)
                    return;
                togglePair(id, other);
                if (chosen)
                    chosen(id);
            });
        }
    };
    pair(IDC_RECORDER_SESSION_ON, IDC_RECORDER_SESSION_OFF, nullptr);
    pair(IDC_RECORDER_VOICE_ON, IDC_RECORDER_VOICE_OFF,
         [this](int id) { m_worker.setMonitoring(id == IDC_RECORDER_VOICE_OFF); });
    mapCommand(IDC_RECORDER_PASTE, [this] {
        if (!m_recording)
            pasteText();
    });
    mapCommand(IDC_RECORDER_PAUSE_SCROLLING, [this] {
        if (m_autoScroll) {
            m_scrollPaused = !m_scrollPaused;
            m_pauseScrolling.setText(m_scrollPaused ? "Resume scrolling" : "Pause scrolling");
        }
    });
    mapCommand(IDC_RECORDER_HELP, [this] {
        std::string topic = "TheSoundRecorder";
        sendToView(UWM_SHOW_HELP, platform::window::lentW(&topic));
    });
    mapNotify(IDC_RECORDER_SPEED, CBN_SELCHANGE, [this] {
        if (m_recording)
            return;
        m_speedIndex = std::max(0, m_speedList.GetCurSel());
        m_autoScroll = m_speedIndex != 0;
        updateControls();
    });
    mapNotify(IDC_RECORDER_FONT, CBN_SELCHANGE, [this] {
        if (!m_recording)
            applyFont(std::max(0, m_fontList.GetCurSel()));
    });
}

CDlgRecorder::~CDlgRecorder() = default;

void CDlgRecorder::setup(const CAudioOptions* options, std::string* scriptSlot,
                         std::string fixedPath, std::string sessionTitle, bool noEndDialog) {
    m_options = options;
    m_scriptSlot = scriptSlot;
    m_fixedPath = std::move(fixedPath);
    m_sessionTitle = std::move(sessionTitle);
    m_noEndDialog = noEndDialog;
}

CDlgRecorder::State CDlgRecorder::getState() const {
    return !m_recording ? State::Ready : m_paused ? State::Paused : State::Recording;
}

std::int64_t CDlgRecorder::now() const {
    auto& clock = platform::window::services().clock;
    return clock ? clock->nowMs() : 0;
}

void CDlgRecorder::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RECORDER_PASTE, m_paste);
    DDX_Control(pDX, IDC_RECORDER_PAUSE_SCROLLING, m_pauseScrolling);
    DDX_Control(pDX, IDC_RECORDER_HELP, m_help);
    DDX_Control(pDX, IDC_RECORDER_SCRIPT, m_scriptBox);
    DDX_Control(pDX, IDC_RECORDER_READING_LINE, m_readingLine);
    DDX_Control(pDX, IDC_RECORDER_SCRIPT_PLACE, m_scriptPlace);
}

BOOL CDlgRecorder::OnInitDialog() {
    CUiDialog::OnInitDialog();
    if (view == nullptr)
        view = getActiveAppView();
    createUiFont(m_timeFont, kUiFontSize * 2, false);
    createUiFont(m_stateFont, kUiFontSize * 1.4, false);
    createUiFont(m_lineFont, kUiFontSize * 2.2, false);
    for (int i = 0; i < script::kFontCount; ++i)
        createUiFont(m_scriptFonts[i], script::kFontPoints[i], false);
    createButtons();

    CRect place;
    m_scriptPlace.GetWindowRect(&place);
    ScreenToClient(&place);
    place.DeflateRect(scaledPixels(5), scaledPixels(5));
    m_scriptBox.MoveWindow(&place);
    m_scriptBox.setColors(RGB(40, 40, 40), RGB(230, 230, 230));
    applyFont(script::kDefaultFont);

    m_recording = m_paused = m_scrollPaused = m_autoScroll = false;
    m_charsPerLine = 32;
    m_script = m_scriptSlot ? *m_scriptSlot : std::string();
    m_scriptBox.SetWindowText(m_script);
    m_recordedSeconds = m_scrolledSeconds = 0;
    m_lastTick = now();
    SetTimer(kTimer, 50, nullptr);

    HWND self = m_hWnd;
    if (m_options == nullptr || !m_worker.init(m_options, [self](int code) {
            ::PostMessage(self, kWriteFailedMessage, static_cast<WPARAM>(code), 0);
        })) {
        KillTimer(kTimer);
        m_worker.close();
        EndDialog(IDCANCEL);
        return TRUE;
    }
    SetWindowText(kCaption);
    updateControls();
    return TRUE;
}

void CDlgRecorder::createButtons() {
    int left = scaledPixels(6);
    const int top = scaledPixels(4), bottom = scaledPixels(kBandHeight - 4);
    for (const IconButton& button : kIconButtons) {
        // The buttons of a pair share their place.
        const bool second =
            button.id == IDC_RECORDER_SESSION_OFF || button.id == IDC_RECORDER_VOICE_OFF;
        if (second)
            left -= scaledPixels(kButtonWidth);
        auto control = std::make_unique<CUiControlButtonIcon>();
        control->create(getUiFolder() + button.icon, button.label,
                        CRect(left, top, left + scaledPixels(kButtonWidth), bottom), 28, this,
                        button.id, kUiDialogGradient);
        control->ShowWindow(button.shown ? SW_SHOW : SW_HIDE);
        left += scaledPixels(kButtonWidth);
        m_buttons.push_back(std::move(control));
    }
    const DWORD list =
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    CRect paste;
    m_paste.GetWindowRect(&paste);
    ScreenToClient(&paste);
    const int x = paste.right + scaledPixels(8);
    m_speedList.create(list, CRect(x, paste.top, x + scaledPixels(180), paste.bottom), this,
                       IDC_RECORDER_SPEED);
    m_fontList.create(list,
                      CRect(x + scaledPixels(188), paste.top, x + scaledPixels(368), paste.bottom),
                      this, IDC_RECORDER_FONT);
    for (const char* name : script::kSpeedNames)
        m_speedList.AddString(name);
    for (const char* name : script::kFontNames)
        m_fontList.AddString(name);
    m_speedList.setCurSel(0);
    m_fontList.setCurSel(script::kDefaultFont);
}

void CDlgRecorder::showWriteFailure(int code) {
    if (m_writeFailed)
        return;
    m_writeFailed = true;
    uiMessageBox("Recording", "Failed to write to the recorded sound file.",
                 formatStdString("Code = %d", code), exclamation, UiMessageOk);
}

void CDlgRecorder::togglePair(int hide, int show) {
    if (CWnd* button = GetDlgItem(hide))
        button->ShowWindow(SW_HIDE);
    if (CWnd* button = GetDlgItem(show))
        button->ShowWindow(SW_SHOW);
}

bool CDlgRecorder::sessionPlayback() const {
    const CWnd* button = GetDlgItem(IDC_RECORDER_SESSION_ON);
    return button && button->IsWindowVisible();
}

void CDlgRecorder::sendToView(UINT message, WPARAM wParam, LPARAM lParam) {
    if (view)
        view->sendToView(message, wParam, lParam);
}

void CDlgRecorder::applyFont(int index) {
    m_fontIndex = std::clamp(index, 0, script::kFontCount - 1);
    m_scriptBox.SetFont(&m_scriptFonts[m_fontIndex]);
    m_scriptBox.Invalidate();
}

void CDlgRecorder::pasteText() {
    auto& clipboard = platform::window::services().clipboard;
    std::string text;
    if (clipboard && clipboard->getText(text))
        m_scriptBox.ReplaceSel(text);
}

bool CDlgRecorder::runCountdown() {
    CDlgCountdown countdown(this);
    return countdown.DoModal() == IDOK;
}

void CDlgRecorder::record() {
    if (m_recording && !m_paused)
        return;
    if (!runCountdown())
        return;
    if (m_recording) {
        if (sessionPlayback())
            sendToView(UWM_REPLAY);
        m_worker.resume();
        m_paused = false;
        updateControls();
        return;
    }
    startRecording();
}

void CDlgRecorder::startRecording() {
    m_recording = true;
    m_paused = m_scrollPaused = false;
    m_pauseScrolling.setText("Pause scrolling");
    updateControls();
    m_script = m_scriptBox.GetWindowTextString();
    m_scrollDuration =
        m_autoScroll ? script::scrollDuration(script::countCharacters(m_script), m_speedIndex) : 0;
    m_recordedSeconds = m_scrolledSeconds = 0;
    m_readPosition = m_highlightEnd = 0;
    m_lastTick = now();
    makeRecordingPath();
    if (!m_worker.startFile(m_fullPath)) {
        m_recording = false;
        KillTimer(kTimer);
        m_worker.close();
        EndDialog(IDCANCEL);
        return;
    }
    if (sessionPlayback())
        sendToView(UWM_PLAY);
}

void CDlgRecorder::makeRecordingPath() {
    if (!m_fixedPath.empty()) {
        m_fullPath = m_fixedPath;
        m_folder = getFolderPart(m_fixedPath);
        m_fileName = getFileNamePart(m_fixedPath);
        return;
    }
    m_folder = readFolderSetting("FolderRecording");
    m_fileName = makeExportFileName("recording", m_sessionTitle, m_options->exportFormatType);
    m_fullPath = m_folder + "/" + m_fileName;
}

void CDlgRecorder::pauseRecording() {
    if (!m_recording || m_paused)
        return;
    if (sessionPlayback())
        sendToView(UWM_PAUSE);
    m_worker.pause();
    m_paused = true;
    updateControls();
}

void CDlgRecorder::stopRecording() {
    if (!m_recording)
        return;
    m_recordedSeconds = m_scrolledSeconds = 0;
    m_readPosition = m_highlightEnd = 0;
    m_recording = m_paused = m_scrollPaused = false;
    const bool complete = m_worker.stopFile();
    // A failure that Stop overtook is shown before the window goes.
    if (m_worker.hasFailed())
        showWriteFailure(m_worker.getFailureCode());
    if (sessionPlayback())
        sendToView(UWM_STOP);
    updateControls();
    Invalidate();
    KillTimer(kTimer);
    m_worker.close();
    if (m_scriptSlot)
        *m_scriptSlot = m_scriptBox.GetWindowTextString();
    if (!complete) {
        EndDialog(IDCANCEL);
        return;
    }
    if (!m_noEndDialog)
        runEndDialog();
    EndDialog(IDOK);
}

void CDlgRecorder::runEndDialog() {
    ShowWindow(SW_HIDE);
    CDlgRecorderEnd end(m_pParentWnd);
    end.view = view;
    end.folder = m_folder;
    end.fileName = m_fileName;
    end.DoModal();
}

void CDlgRecorder::OnOK() {
    if (!m_recording)
        OnCancel();
}

void CDlgRecorder::OnCancel() {
    if (m_recording)
        return;
    KillTimer(kTimer);
    m_worker.close();
    EndDialog(IDCANCEL);
}

void CDlgRecorder::OnTimer(UINT_PTR id) {
    if (id != kTimer)
        return CUiDialog::OnTimer(id);
    const std::int64_t tick = now();
    const double dt = static_cast<double>(tick - m_lastTick) / 1000.0;
    m_lastTick = tick;
    if (m_recording && !m_paused) {
        m_recordedSeconds += dt;
        if (m_autoScroll && !m_scrollPaused)
            m_scrolledSeconds += dt;
    }
    if (m_recording && !m_paused && !m_scrollPaused)
        scroll();
    // With nothing to scroll the recording runs until Stop.
    if (m_recording && m_autoScroll && m_scrollDuration > 0 &&
        m_scrolledSeconds >= m_scrollDuration) {
        stopRecording();
        return;
    }
    Invalidate(FALSE);
}

void CDlgRecorder::scroll() {
    m_script = m_scriptBox.GetWindowTextString();
    const int characters = script::countCharacters(m_script);
    if (m_autoScroll)
        m_scrollDuration = script::scrollDuration(characters, m_speedIndex);
    const script::Highlight highlight =
        script::highlightAt(characters, m_scrolledSeconds, m_scrollDuration, m_charsPerLine);
    m_readPosition = highlight.readPosition;
    m_highlightEnd = highlight.highlightEnd;
    if (m_scrollDuration <= 0)
        return;
    if (m_highlightEnd > m_readPosition)
        m_scriptBox.SetSel(script::byteOffsetOfCharacter(m_script, m_readPosition),
                           script::byteOffsetOfCharacter(m_script, m_highlightEnd));
    else
        m_scriptBox.SetSel(0, 0);
}

void CDlgRecorder::updateControls() {
    auto enable = [this](int id, bool on) {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on);
    };
    enable(IDC_RECORDER_RECORD, !m_recording || m_paused);
    enable(IDC_RECORDER_STOP, m_recording);
    enable(IDC_RECORDER_PAUSE, m_recording && !m_paused);
    for (int id :
         {IDC_RECORDER_SESSION_ON, IDC_RECORDER_SESSION_OFF, IDC_RECORDER_VOICE_ON,
          IDC_RECORDER_VOICE_OFF, IDC_RECORDER_PASTE, IDC_RECORDER_SPEED, IDC_RECORDER_FONT})
        enable(id, !m_recording);
    enable(IDC_RECORDER_PAUSE_SCROLLING, m_autoScroll);
}

void CDlgRecorder::OnPaint() {
    CPaintBuffer buffer(this);
    CDC& dc = buffer.dc();
    const CRect client = buffer.client();
    dc.GradientFillRect(&client, kUiDialogGradient.first.toColorRef(),
                        kUiDialogGradient.second.toColorRef());
    dc.SetBkMode(TRANSPARENT);
    paintTopBand(dc, CRect(0, 0, client.right, scaledPixels(kBandHeight)));
    CRect place;
    m_scriptPlace.GetWindowRect(&place);
    ScreenToClient(&place);
    drawBox(&dc, place, CColor(40), {CColor(40), CColor(40)}, 1, 0, 1);
    paintReadingLine(dc);
}

void CDlgRecorder::paintTopBand(CDC& dc, const CRect& band) {
    drawBarBackground(&dc, band, true);
    const int left = scaledPixels(6 + 5 * kButtonWidth + 12);
    CFont* old = dc.SelectObject(&m_timeFont);
    if (m_recording) {
        const int seconds = static_cast<int>(m_recordedSeconds);
        CRect time(left, band.top, left + scaledPixels(130), band.bottom);
        dc.SetTextColor(RGB(180, 180, 180));
        dc.DrawText(
            formatStdString("%2.2d:%2.2d:%2.2d", seconds / 3600, seconds / 60 % 60, seconds % 60),
            &time, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    const std::int64_t tick = now();
    const char* state = !m_recording        ? "Ready"
                        : !m_paused         ? (tick % 1000 >= 250 ? "Recording" : "")
                        : tick % 500 >= 250 ? "Paused"
                                            : "";
    dc.SelectObject(&m_stateFont);
    dc.SetTextColor(kOrange.toColorRef());
    CRect stateRect(left + scaledPixels(140), band.top, left + scaledPixels(250), band.bottom);
    dc.DrawText(state, &stateRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(old);
    const int meterLeft = stateRect.right + scaledPixels(10);
    CRect meter(meterLeft, band.CenterPoint().y - scaledPixels(7),
                std::max(meterLeft + scaledPixels(20), band.right - scaledPixels(12)),
                band.CenterPoint().y + scaledPixels(7));
    drawLevelMeterBar(&dc, std::clamp(m_worker.getLevel(), 0.0, 1.0), meter, CColor(45), 0,
                      CColor(0), false, false);
}

void CDlgRecorder::paintReadingLine(CDC& dc) {
    if (!m_autoScroll || !m_recording)
        return;
    CRect line;
    m_readingLine.GetWindowRect(&line);
    ScreenToClient(&line);
    CFont* old = dc.SelectObject(&m_lineFont);
    const int dot = std::max<int>(1, dc.GetTextExtent(".").cx);
    m_charsPerLine = std::max(1, (line.Width() - scaledPixels(10)) / dot + 1);
    CRect text(line.left + scaledPixels(10), line.top, line.right, line.bottom);
    dc.SetTextColor(RGB(230, 230, 230));
    dc.DrawText(script::charactersFrom(m_script, m_readPosition, m_charsPerLine), &text,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(old);
}
