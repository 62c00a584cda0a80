/*
 * Edits a CAudioOptions record in place through rows of drop-down lists, with two folder rows
 * below them. OnInitDialog fills the lists from the record; selectionChanged writes each new
 * choice back and, for the devices and the quality, reopens a test capture or the output at once.
 * The template's rows, kListIds, the List enum and m_lists share one order and one index. Device
 * lists are refilled as they drop down and, through a timer, a second after a device change. The
 * folders bypass the record and go straight to the registry; the record is saved in OnCancel.
 */
#include "dialogs/DlgOptions.h"

#include "core/base/Folders.h"
#include "core/base/Registry.h"
#include "core/base/UiHooks.h"
#include "core/engine/AudioCdWriter.h"
#include "core/engine/AudioDeviceInfo.h"
#include "core/model/AudioOptions.h"
#include "platform/audio/AudioDevices.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/RegisterOnce.h"
#include "platform/window/WinApi.h"
#include "ui/AppView.h"
#include "ui/Theme.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kOptionsCaption = "Options";
constexpr int kUncompressId = 1106;
constexpr int kRecordingFolderId = 1160;
constexpr int kExportFolderId = 1161;
constexpr int kRecordingBrowseId = 1235;
constexpr int kExportBrowseId = 1015;
constexpr int kHelpId = 1148;
constexpr int kFirstTitleId = 1401;

// The lists in the order of their rows.
constexpr int kListIds[] = {1104, 1107, 1085, 1086, 1090, 1087, 1088, 1089, 1092};

// The row number is itself the value kept in the options, here and in the entry tables below, so
// inserting or reordering entries would change what a saved record means.
const std::vector<std::string> kChannelEntries = {"Stereo", "Mono Left", "Mono Right"};
const std::vector<std::string> kQualityEntries = {
    "Low qualtiy 11025 Hz", "Medium quality 22050 Hz",      "CD quality 44100 Hz",
    "DVD quality 48000 Hz", "CD quality (double) 88200 Hz", "DVD quality (double) 96000 Hz"};
// Row 0 has to stay the uncompressed format: showCompression tests exportFormatType against 0.
const std::vector<std::string> kFormatEntries = {"WAV (uncompressed)", "MP3 (compressed)",
                                                 "OGG (compressed)"};
const std::vector<std::string> kCompressEntries = {
    "Smallest size (112 kbps)",         "Smaller size (128 kbps)", "Small size (160 kbps)",
    "Moderate size/quality (192 kbps)", "High quality (224 kbps)", "Higher quality (256 kbps)",
    "Highest quality (320 kbps)"};
const std::vector<std::string> kSampleEntries = {"16 bits samples", "24 bits samples",
                                                 "32 bits samples", "Floating-point samples"};
const std::vector<std::string> kMonitorEntries = {"Display on primary monitor",
                                                  "Display on secondary monitor (if connected)"};

// Row geometry in dialog units.
constexpr int kTop = 12;
constexpr int kPitch = 22;
constexpr int kRowHeight = 16;
constexpr int kTitleX = 12;
constexpr int kTitleWidth = 94;
constexpr int kFieldX = 110;
constexpr int kFieldWidth = 208;
constexpr int kBrowseWidth = 22;

void registerOptionsTemplate() {
    platform::window::registerOnce([] {
        using platform::window::DialogItemTemplate;
        platform::window::DialogTemplate dialog;
        dialog.caption = kOptionsCaption;
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        // 110 + 208 + 12 = 330 units, so the right margin equals the left one.
        dialog.cx = kFieldX + kFieldWidth + kTitleX;
        const DWORD label = WS_CHILD | WS_VISIBLE | SS_LEFT;
        const DWORD list = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST |
                           CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
        const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        // The first nine titles stand beside the lists of kListIds, the last two beside the folder
        // rows. Row n gets the id 1401 + n, which DoDataExchange counts on when it attaches
        // m_titles.
        const char* titles[] = {
            "Recording device", "Recording channels", "Playback device",    "CD burning device",
            "Quality",          "Export format",      "Export compression", "Export samples",
            "Video monitor",    "Recording folder",   "Export folder"};
        int y = kTop;
        for (int row = 0; row < 11; ++row, y += kPitch) {
            // One unit lower, level with the text of the taller list box beside it.
            dialog.items.push_back({"Static", titles[row], kFirstTitleId + row, label, kTitleX,
                                    y + 1, kTitleWidth, kRowHeight});
            if (row < 9) {
                dialog.items.push_back(
                    {"ComboBox", "", kListIds[row], list, kFieldX, y, kFieldWidth, 120});
                // Stands in for the compression list while the format is uncompressed.
                if (kListIds[row] == 1088)
                    dialog.items.push_back({"Static", "Uncompress", kUncompressId,
                                            WS_CHILD | SS_LEFT, kFieldX, y, kFieldWidth,
                                            kRowHeight});
                continue;
            }
            // Rows 9 and 10 hold a path and a browse button instead of a list. The button starts
            // at 110 + 208 - 22 = 296 and the path ends at 110 + 180 = 290, which keeps them 6
            // units apart.
            const bool recordingRow = row == 9;
            dialog.items.push_back({"Static", "",
                                    recordingRow ? kRecordingFolderId : kExportFolderId, label,
                                    kFieldX, y + 1, kFieldWidth - kBrowseWidth - 6, kRowHeight});
            dialog.items.push_back({"Button", "...",
                                    recordingRow ? kRecordingBrowseId : kExportBrowseId, button,
                                    kFieldX + kFieldWidth - kBrowseWidth, y + 1, kBrowseWidth, 14});
        }
        // After eleven rows y is 12 + 11 * 22 = 254, so the buttons stand at 262 and the dialog's
        // height comes to 262 + 16 + 10 = 288.
        y += 8;
        dialog.items.push_back({"Button", "Help", kHelpId, button, kTitleX, y, 60, kRowHeight});
        dialog.items.push_back(
            {"Button", "Close", IDCANCEL, button, kFieldX + kFieldWidth - 60, y, 60, kRowHeight});
        dialog.cy = y + kRowHeight + 10;
        platform::window::registerDialogTemplate(kDlgOptionsTemplate, dialog);
    });
}

// Replaces the whole contents, so it can run again while the dialog is open. An index past the
// end, such as 2 when only one burner is found now, leaves the list with nothing selected and the
// stored option unchanged.
void fillEntries(CComboBox& list, const std::vector<std::string>& entries, int selected) {
    list.ResetContent();
    for (const std::string& entry : entries)
        list.AddString(entry);
    list.SetCurSel(selected);
}

// The burner list's failures, shown as the audio-CD writer's own.
class CBurnerListMessages : public IAudioCdMessages {
public:
    bool askToInsertDisc(const std::string& text) override {
        return uiMessageBox(kAudioCdCaption, text, "", information,
                            UiMessageOk | UiMessageCancel) == UiMessageOk;
    }
    void showError(const std::string& text, const std::string& details) override {
        uiMessageBox(kAudioCdCaption, text, details, exclamation, UiMessageOk);
    }
};

// The test capture only keeps the device open.
bool discardCapture(const float*, std::uint32_t, void*) {
    return true;
}

// Gives 0 when there is no active view; the notice is then dropped and the dialog goes on without
// it.
LRESULT sendToMainView(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    CAppView* view = getActiveAppView();
    return view ? view->sendToView(message, wParam, lParam) : 0;
}

// Gives the raw value for display: an empty one shows as a blank label, not as the folder where
// chooseFolder would start.
std::string storedFolder(const char* valueName) {
    std::string folder;
    regReadString(RegHive::CurrentUser, valueName, folder);
    return folder;
}

} // namespace

// Leaves drives null and watchServer true, so fillBurners uses the writer's default constructor
// and OnInitDialog starts the device watch.
COptionsDevices programOptionsDevices() {
    return {.outputs = getAudioDeviceInfo, .recordings = CRecorder::getDeviceInfo};
}

CDlgOptions::CDlgOptions(CWnd* owner, COptionsDevices devices)
    : CUiDialog(kDlgOptionsTemplate), m_devices(std::move(devices)) {
    mapHandler<WM_TIMER>(&CDlgOptions::OnTimer);
    mapHandler<WM_DESTROY>(&CDlgOptions::OnDestroy);
    // The base constructor was given the template's id alone, so the template has to be registered
    // before the window is created.
    registerOptionsTemplate();
    m_pParentWnd = owner;
    mapMessage(WM_DEVICECHANGE, &CDlgOptions::OnDeviceChange);
    for (int i = 0; i < kListCount; ++i) {
        const auto id = static_cast<UINT>(kListIds[i]);
        // The handler holds i by value, and the cast to List works because kListIds follows the
        // enum's order. A choice is ignored while options is null, which lets selectionChanged use
        // the pointer unchecked.
        mapNotify(id, CBN_SELCHANGE, [this, i] {
            if (options)
                selectionChanged(static_cast<List>(i));
        });
    }
    // The device lists fill as they open.
    const auto fillOnDropDown = [this](List list, void (CDlgOptions::*fill)()) {
        mapNotify(static_cast<UINT>(kListIds[list]), CBN_DROPDOWN, [this, fill] {
            if (options)
                (this->*fill)();
        });
    };
    fillOnDropDown(recording, &CDlgOptions::fillRecordingDevices);
    fillOnDropDown(playback, &CDlgOptions::fillPlaybackDevices);
    fillOnDropDown(burner, &CDlgOptions::fillBurners);
    mapCommand(kHelpId, [this] {
        // The address of this local string travels in the message, so it has to be sent, not
        // posted: a handler that ran after this one returned would read a dead string.
        std::string topic = "Options";
        sendToMainView(UWM_SHOW_HELP, platform::window::lentW(&topic), 0);
    });
    mapCommand(kRecordingBrowseId, [this] {
        chooseFolder("FolderRecording", "Select the default recording folder", m_recordingFolder);
    });
    mapCommand(kExportBrowseId, [this] {
        chooseFolder("FolderExport", "Select the default export folder", m_exportFolder);
    });
}

CDlgOptions::~CDlgOptions() = default;

void CDlgOptions::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    for (int i = 0; i < kListCount; ++i)
        DDX_Control(pDX, kListIds[i], m_lists[i]);
    for (int i = 0; i < static_cast<int>(m_titles.size()); ++i)
        DDX_Control(pDX, kFirstTitleId + i, m_titles[i]);
    DDX_Control(pDX, kUncompressId, m_uncompress);
    DDX_Control(pDX, kRecordingFolderId, m_recordingFolder);
    DDX_Control(pDX, kExportFolderId, m_exportFolder);
    DDX_Control(pDX, kRecordingBrowseId, m_recordingBrowse);
    DDX_Control(pDX, kExportBrowseId, m_exportBrowse);
    DDX_Control(pDX, kHelpId, m_help);
    DDX_Control(pDX, IDCANCEL, m_close);
}

BOOL CDlgOptions::OnInitDialog() {
    // The base call attaches the member controls through DoDataExchange, so it comes before any
    // use of them.
    CUiDialog::OnInitDialog();
    // Index -1 means the field of the closed list, not the rows that drop down. The height is set
    // before showCompression, which copies the rectangle of the compression list.
    for (CUiControlDroplist& list : m_lists)
        list.SetItemHeight(-1, static_cast<UINT>(scaledPixels(24)));
    for (CUiControlLabel& title : m_titles)
        title.setStyle(false, true, true);
    for (CUiControlLabel* label : {&m_uncompress, &m_recordingFolder, &m_exportFolder})
        label->setStyle(false, true, true);
    // Without a record the lists stay empty and neither the watch nor the timer starts.
    // OnDeviceChange makes the same test before it sets the timer; OnTimer relies on both, since
    // the fill methods use options unchecked.
    if (!options)
        return TRUE;
    fillRecordingDevices();
    fillEntries(m_lists[channels], kChannelEntries, options->recordingChannelsType);
    fillPlaybackDevices();
    fillBurners();
    fillEntries(m_lists[format], kFormatEntries, options->exportFormatType);
    fillEntries(m_lists[compress], kCompressEntries, options->exportCompress);
    showCompression();
    fillEntries(m_lists[samples], kSampleEntries, options->exportSampleType);
    fillEntries(m_lists[quality], kQualityEntries, options->qualityType);
    fillEntries(m_lists[monitor], kMonitorEntries, options->videoMonitor);
    m_recordingFolder.setText(storedFolder("FolderRecording"));
    m_exportFolder.setText(storedFolder("FolderExport"));
    if (m_devices.watchServer) {
        // The callback holds a copy of the window handle and only posts a message, so it touches
        // no member of the dialog. The refill happens later, from the dialog's own message loop.
        const HWND self = m_hWnd;
        m_watch = platform::audio::DeviceWatch::start(
            [self] { ::PostMessage(self, WM_DEVICECHANGE, kDevicesChanged, 0); });
    }
    // Set at the start as well, so the device lists are filled a second time about a second after
    // opening, even when no change is reported.
    SetTimer(kOptionsRefreshTimer, kOptionsRefreshMs, nullptr);
    return TRUE;
}

void CDlgOptions::fillRecordingDevices() {
    platform::audio::DeviceListScope listOnce;
    fillDeviceList(m_lists[recording], "Default recording device", 0, m_devices.recordings,
                   options->recordingDevice);
}

// Outputs are listed from index 1 and recordings from index 0; reopenOutput makes up for the
// difference.
void CDlgOptions::fillPlaybackDevices() {
    platform::audio::DeviceListScope listOnce;
    fillDeviceList(m_lists[playback], "Default playback device", 1, m_devices.outputs,
                   options->playbackDevice);
}

// The messages object and the writer live for this call alone; only the names are kept. A burner
// is stored as its row, so burningDevice 1 means the second one found, and a changed set of drives
// can put another burner on that row.
void CDlgOptions::fillBurners() {
    CBurnerListMessages messages;
    const std::vector<std::string> burners =
        m_devices.drives ? CAudioCdWriter(*m_devices.drives).buildBurnerList(messages)
                         : CAudioCdWriter().buildBurnerList(messages);
    fillEntries(m_lists[burner], burners, options->burningDevice);
}

// Format 0 swaps the compression list for a fixed text. The text takes over the list's current
// rectangle, turned from screen to client coordinates and moved up one pixel. The hidden list
// keeps its selection, so going back to a compressed format shows the earlier choice again.
void CDlgOptions::showCompression() {
    const bool compressed = options->exportFormatType != 0;
    CUiControlDroplist& list = m_lists[compress];
    if (!compressed) {
        CRect rect;
        list.GetWindowRect(&rect);
        ScreenToClient(&rect);
        rect.OffsetRect(0, -1);
        m_uncompress.MoveWindow(&rect);
    }
    list.ShowWindow(compressed ? SW_SHOW : SW_HIDE);
    m_uncompress.ShowWindow(compressed ? SW_HIDE : SW_SHOW);
}

// Stores the choice first and applies it second, because openTestRecorder, reopenOutput and
// showCompression read it back from options.
void CDlgOptions::selectionChanged(List list) {
    const int row = m_lists[list].GetCurSel();
    switch (list) {
    case recording:
        // A device is stored as the number selectedStoredDevice gives for the list, not as the row
        // itself.
        options->recordingDevice = selectedStoredDevice(m_lists[recording]);
        openTestRecorder();
        break;
    case channels:
        options->recordingChannelsType = row;
        break;
    case playback:
        options->playbackDevice = selectedStoredDevice(m_lists[playback]);
        reopenOutput();
        break;
    case burner:
        options->burningDevice = row;
        break;
    case quality:
        // The output is opened with the sample rate that options reports, so a new quality goes
        // the same way as a new playback device.
        options->qualityType = row;
        reopenOutput();
        break;
    case format:
        options->exportFormatType = row;
        showCompression();
        break;
    case compress:
        options->exportCompress = row;
        break;
    case samples:
        options->exportSampleType = row;
        break;
    case monitor:
        options->videoMonitor = row;
        sendToMainView(UWM_PLACE_VIDEO_WINDOW);
        break;
    }
}

// Opens the chosen device just to show whether it can be opened. The earlier capture is closed
// first, so this dialog holds one at a time. A failure is reported, but the choice stays in
// options. A capture that starts stays open until the next recording device is chosen or the
// dialog closes.
void CDlgOptions::openTestRecorder() {
    m_recorder.close();
    if (!m_recorder.start(options->recordingDevice, static_cast<unsigned>(options->getSampleRate()),
                          discardCapture, this))
        uiMessageBox(kOptionsCaption, "Failed to open the recording device.",
                     "Please check the system's sound settings for errors in this device.",
                     exclamation, UiMessageOk);
}

void CDlgOptions::reopenOutput() {
    platform::audio::freeOutput();
    // initOutput numbers the listed devices from 1 while the stored number starts at 0: stored 0
    // opens 1 and stored 2 opens 3. The value -1 is passed on as it is.
    const int stored = options->playbackDevice;
    if (!platform::audio::initOutput(stored == -1 ? -1 : stored + 1,
                                     static_cast<unsigned>(options->getSampleRate())))
        uiMessageBox(kOptionsCaption, "Failed to initialize the playback device.", "", exclamation,
                     UiMessageOk);
    // Sent after a failure too, since the old output has been freed in either case.
    sendToMainView(UWM_SESSION_CHANGED);
}

void CDlgOptions::chooseFolder(const char* valueName, const char* title, CUiControlLabel& label) {
    // An empty value starts the chooser in the documents folder rather than the root.
    std::string folder = readFolderSetting(valueName);
    // Cancelling the chooser leaves both the stored value and the label as they were.
    if (!browseForFolder(m_hWnd, folder, title))
        return;
    // Written at once; this setting does not wait for options->save() in OnCancel.
    regWriteString(RegHive::CurrentUser, valueName, folder);
    label.setText(folder);
}

void CDlgOptions::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kOptionsRefreshTimer) {
        CUiDialog::OnTimer(nIDEvent);
        return;
    }
    // Makes the timer fire once for each time it is set; without this the lists would be rebuilt
    // every second.
    KillTimer(kOptionsRefreshTimer);
    fillRecordingDevices();
    fillPlaybackDevices();
    fillBurners();
}

// Setting a timer that is already running starts its second afresh, so five changes within half a
// second lead to one refill, a second after the last of them.
LRESULT CDlgOptions::OnDeviceChange(WPARAM event, LPARAM) {
    if (event == kDevicesChanged && options)
        SetTimer(kOptionsRefreshTimer, kOptionsRefreshMs, nullptr);
    return TRUE;
}

// The Close button carries the id IDCANCEL and OnOK is empty, so the dialog closes and saves here.
// The test capture is released before the record is written.
void CDlgOptions::OnCancel() {
    m_recorder.close();
    if (options)
        options->save();
    EndDialog(IDCANCEL);
}

void CDlgOptions::OnDestroy() {
    // No news from the server reaches the dialog once it is gone.
    m_watch.reset();
    // Covers a window destroyed without passing through OnCancel. After a normal close the
    // recorder is closed twice, so close() has to bear being repeated.
    m_recorder.close();
    CUiDialog::OnDestroy();
}
