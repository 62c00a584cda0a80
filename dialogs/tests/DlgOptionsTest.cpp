/*
 * Runs the options dialog modeless on a test host and follows each choice from the stored options
 * into the lists, and from there to CAudioOptions, the audio output, the main view and the
 * settings file. A test first sets devices, burners, options and stored folders on an
 * OptionsStage, then calls open(), and then acts through keys, clicks and messages. The device
 * vectors can be changed after opening, and the dialog sees the change at its next refresh. The
 * audio output and the UI hooks are global, so the stage sets them up and resets them around its
 * life.
 */
#include "dialogs/DlgOptions.h"

#include "ScriptedDevices.h"
#include "core/base/Registry.h"
#include "core/base/UiHooks.h"
#include "core/model/AudioOptions.h"
#include "platform/audio/AudioDevices.h"
#include "platform/cd/DriveAccess.h"
#include "platform/settings/SettingsStore.h"
#include "platform/testhost/TestHost.h"
#include "platform/window/DocView.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/WinApi.h"
#include "testsupport/ScratchFolder.h"
#include "ui/AppView.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drive access with a burner list that is empty until a test fills it. Each session takes a copy
// of the list when it starts, so a later change shows only in a session started after it, and
// scans counts those starts.
class NoBurners : public platform::cd::DriveAccess {
public:
    std::unique_ptr<platform::cd::BurnSession> start() override {
        ++scans;
        return std::make_unique<Session>(burners);
    }
    std::vector<platform::cd::BurnerInfo> burners;
    int scans = 0;

private:
    class Session : public platform::cd::BurnSession {
    public:
        explicit Session(std::vector<platform::cd::BurnerInfo> found) : found_(std::move(found)) {}
        bool scanBurners(std::vector<platform::cd::BurnerInfo>& out) override {
            out = found_;
            return true;
        }
        // No drive can be opened here; the dialog gets burner names and nothing to burn with.
        std::unique_ptr<platform::cd::Drive> openDrive(const std::string&) override {
            return nullptr;
        }
        bool setClientName(const std::string&) override { return true; }

    private:
        std::vector<platform::cd::BurnerInfo> found_;
    };
};

// The main view as the dialog reaches it: records the program messages it is sent.
class RecordingView : public CView, public CAppView {
public:
    std::vector<UINT> received;
    std::vector<std::string> helpTopics;
    LRESULT sendToView(UINT message, WPARAM wParam, LPARAM) override {
        received.push_back(message);
        // For this message wParam carries the topic string. It is copied during the call, so the
        // record does not depend on the sender's string afterwards.
        if (message == UWM_SHOW_HELP)
            helpTopics.push_back(*platform::window::borrowedPayload<const std::string>(wParam));
        return 0;
    }
};

// What a message box showed, copied before the box is closed.
struct Box {
    std::string title, text, details;
    int icon = -1;
};

// Control ids of the dialog's lists. Their numbers do not follow the order of the rows: the
// playback list, 1085, lies below the channels list, 1107.
constexpr int kRecordingList = 1104;
constexpr int kChannelsList = 1107;
constexpr int kPlaybackList = 1085;
constexpr int kBurnerList = 1086;
constexpr int kQualityList = 1090;
constexpr int kFormatList = 1087;
constexpr int kCompressList = 1088;
constexpr int kSamplesList = 1089;
constexpr int kMonitorList = 1092;

// The dialog, modeless over an owner on the test host, with scripted devices and burners
// and its own settings file.
struct OptionsStage {
    // Declared first and therefore destroyed last, so the host outlives the windows made on it.
    platform::testhost::TestHost host;
    CAudioOptions options;
    // The second field marks the system's default device. A third field of false marks a disabled
    // one, which the lists leave out.
    std::vector<ScriptedDevice> outputs = {{"Speakers", true}, {"Headphones"}};
    std::vector<ScriptedDevice> recordings = {{"Microphone", true}};
    NoBurners drives;
    CWnd owner;
    std::unique_ptr<CDlgOptions> dialog;
    std::vector<Box> boxes;

    OptionsStage() {
        // Each stage gets a settings file of its own, so a value counts as missing until the test
        // or the dialog writes it.
        platform::settings::useSettingsFile(testsupport::scratchFolder("options") /
                                            (std::to_string(++runs) + ".conf"));
        owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1200, 900), nullptr, 0);
        CUiHooks hooks;
        // The hook keeps a pointer to this stage, which is why the destructor must replace the
        // hooks. It sends folder choices to the host's fake chooser, where the tests queue
        // answers.
        hooks.browseForFolder = [this](void*, std::string& path, const std::string& title) {
            return host.fakes.fileChooser->chooseFolder(nullptr, title, path);
        };
        installUiHooks(std::move(hooks));
        // Any output left from before is released first. The output then starts on device 0, which
        // is none of the scripted outputs, so a test can tell when the dialog has moved it.
        platform::audio::freeOutput();
        platform::audio::setNullPacing(platform::audio::NullPacing::Unpaced);
        platform::audio::initOutput(0, 44100);
    }
    // The dialog goes first because it holds pointers to the owner, the options and the drives.
    ~OptionsStage() {
        dialog.reset();
        owner.DestroyWindow();
        installUiHooks({});
        platform::audio::freeOutput();
    }

    CDlgOptions& open() {
        // Outputs are numbered from 1 and recordings from 0, while the stored choices count from 0
        // for both. Stored playback device 2 is thus output 3, and stored recording device 0 is
        // recording 0.
        dialog = std::make_unique<CDlgOptions>(
            &owner, COptionsDevices{.outputs = scriptedDevices(outputs, 1),
                                    .recordings = scriptedDevices(recordings, 0),
                                    .drives = &drives,
                                    .watchServer = false});
        // Set before Create, so the dialog already has the options when its window and controls
        // are made.
        dialog->options = &options;
        EXPECT_TRUE(dialog->Create(kDlgOptionsTemplate, &owner));
        dialog->ShowWindow(SW_SHOW);
        return *dialog;
    }

    // The id must be that of a combo box, as the cast does not check it.
    CComboBox& list(int id) { return *static_cast<CComboBox*>(dialog->GetDlgItem(id)); }
    std::string selected(int id) {
        std::string text;
        list(id).GetLBText(list(id).GetCurSel(), text);
        return text;
    }
    std::vector<std::string> rows(int id) {
        std::vector<std::string> texts;
        for (int row = 0; row < list(id).GetCount(); ++row) {
            std::string text;
            list(id).GetLBText(row, text);
            texts.push_back(text);
        }
        return texts;
    }
    // A control counts as visible only while the dialog around it is visible too.
    bool visible(int id) { return dialog->GetDlgItem(id)->IsWindowVisible() != FALSE; }
    // Gives 0 when the focus is on no window that CWnd knows.
    int focusId() {
        CWnd* focus = CWnd::FromHandle(GetFocus());
        return focus ? focus->GetDlgCtrlID() : 0;
    }
    std::string labelText(int id) {
        return static_cast<CUiControlLabel*>(dialog->GetDlgItem(id))->getText();
    }
    void click(int id) {
        CRect rect;
        dialog->GetDlgItem(id)->GetWindowRect(&rect);
        host.click(rect.CenterPoint());
    }
    // Focuses the list and moves its selection down by one, as the arrow key does.
    void pickNext(int id) {
        // A key is used because setting the selection from code sends no change notification, and
        // the dialog would not act on the pick.
        list(id).SetFocus();
        host.key(VK_DOWN);
    }
    // The next message box that shows is recorded and confirmed.
    void confirmNextBox() {
        // This must be queued before the action that brings up the box: the box is modal, so the
        // action does not return until this callback has closed it. If another window is active
        // when the callback runs, nothing is recorded.
        host.whenIdle([this] {
            auto* box = dynamic_cast<CUiDialogMessage*>(CWnd::FromHandle(host.activeWindow()));
            if (!box)
                return;
            boxes.push_back({box->title, box->text, box->details, box->icon});
            box->EndDialog(UiMessageOk);
        });
    }
    static inline int runs = 0;
};

// The text stays "(missing)" when the value is absent, which tells an absent value from a stored
// empty one.
std::string stored(const char* name) {
    std::string text = "(missing)";
    regReadString(RegHive::CurrentUser, name, text);
    return text;
}

} // namespace

TEST(DlgOptions, OpensWithTheStoredChoicesAndTheFirstListFocused) {
    OptionsStage stage;
    stage.options.recordingChannelsType = 2;
    stage.options.qualityType = 5;
    stage.options.exportFormatType = 2;
    stage.options.exportCompress = 6;
    stage.options.exportSampleType = 3;
    stage.options.videoMonitor = 1;
    // Stored 1 is the second real device. Headphones stands in row 2 of the list, because row 0 is
    // the default entry. The recording device is left at -1, which selects that default entry.
    stage.options.playbackDevice = 1;
    // The burner list has no default entry, so here 1 is simply its second row.
    stage.options.burningDevice = 1;
    stage.drives.burners = {{"Maker", "Writer A", "/dev/sr0"}, {"Maker", "Writer B", "/dev/sr1"}};
    regWriteString(RegHive::CurrentUser, "FolderExport", "/srv/exports");
    CDlgOptions& dialog = stage.open();

    EXPECT_EQ(dialog.GetWindowTextString(), "Options");
    EXPECT_EQ(stage.rows(kRecordingList),
              (std::vector<std::string>{"Default recording device", "Microphone"}));
    EXPECT_EQ(stage.selected(kRecordingList), "Default recording device");
    EXPECT_EQ(stage.selected(kChannelsList), "Mono Right");
    EXPECT_EQ(stage.selected(kPlaybackList), "Headphones");
    EXPECT_EQ(stage.rows(kBurnerList),
              (std::vector<std::string>{"Writer A [Maker]", "Writer B [Maker]"}));
    EXPECT_EQ(stage.selected(kBurnerList), "Writer B [Maker]");
    EXPECT_EQ(stage.selected(kQualityList), "DVD quality (double) 96000 Hz");
    EXPECT_EQ(stage.rows(kQualityList).front(), "Low qualtiy 11025 Hz");
    EXPECT_EQ(stage.selected(kFormatList), "OGG (compressed)");
    EXPECT_EQ(stage.selected(kCompressList), "Highest quality (320 kbps)");
    EXPECT_EQ(stage.selected(kSamplesList), "Floating-point samples");
    EXPECT_EQ(stage.selected(kMonitorList), "Display on secondary monitor (if connected)");
    // Labels 1160 and 1161 show the recording and the export folder. Only the export folder was
    // stored above.
    EXPECT_EQ(stage.labelText(1160), "") << "a missing folder value shows empty";
    EXPECT_EQ(stage.labelText(1161), "/srv/exports");

    // Tab walks the rows downwards, then Help and Close.
    EXPECT_EQ(stage.focusId(), kRecordingList);
    // 1235 and 1015 are the folder buttons and 1148 is Help. The list ends with the recording list
    // again, so the walk also has to wrap round from Close.
    for (const int id :
         {kChannelsList, kPlaybackList, kBurnerList, kQualityList, kFormatList, kCompressList,
          kSamplesList, kMonitorList, 1235, 1015, 1148, IDCANCEL, kRecordingList}) {
        stage.host.key(VK_TAB);
        EXPECT_EQ(stage.focusId(), id);
    }
    // The rows lie one below the other in that order.
    int lastTop = -1;
    for (const int id : {kRecordingList, kChannelsList, kPlaybackList, kBurnerList, kQualityList,
                         kFormatList, kCompressList, kSamplesList, kMonitorList, 1235, 1015}) {
        CRect rect;
        dialog.GetDlgItem(id)->GetWindowRect(&rect);
        // Strictly below: two controls with the same top would fail. Help and Close are left out
        // of this check.
        EXPECT_GT(rect.top, lastTop) << id;
        lastTop = rect.top;
    }
}

TEST(DlgOptions, PickingADevicePastADisabledOneStoresItsOwnValue) {
    OptionsStage stage;
    stage.outputs = {{"Speakers", true}, {"Unplugged", false, false}, {"USB headset"}};
    stage.open();
    EXPECT_EQ(stage.rows(kPlaybackList),
              (std::vector<std::string>{"Default playback device", "Speakers", "USB headset"}));
    // Two steps down from the default entry pass Speakers and reach the USB headset in row 2. Its
    // stored value is 2, since the disabled device still takes number 1; a value worked out from
    // the row alone would give 1.
    stage.pickNext(kPlaybackList);
    stage.pickNext(kPlaybackList);
    EXPECT_EQ(stage.selected(kPlaybackList), "USB headset");
    EXPECT_EQ(stage.options.playbackDevice, 2);
    // The output went to library index 3, which the sound server may not have.
    platform::audio::OutputInfo output;
    ASSERT_TRUE(platform::audio::getOutputInfo(output));
    EXPECT_EQ(output.device, 3);
}

TEST(DlgOptions, AVanishedStoredDeviceShowsTheSystemDefaultAndStaysStored) {
    OptionsStage stage;
    stage.outputs = {{"Speakers"}, {"Monitor speakers", true}};
    // Far past the two scripted outputs, as if the device had been unplugged since it was chosen.
    stage.options.playbackDevice = 7;
    stage.open();
    // The list shows the device that is the system's default now, and not the "Default playback
    // device" entry.
    EXPECT_EQ(stage.selected(kPlaybackList), "Monitor speakers");
    stage.click(IDCANCEL);
    EXPECT_EQ(stage.options.playbackDevice, 7);
    // Closing writes the stored number and not the row on show, so the choice holds when the
    // device comes back.
    EXPECT_EQ(stored("OptionsPlaybackDevice"), "7");
}

TEST(DlgOptions, WavShowsUncompressInPlaceOfTheCompressionList) {
    OptionsStage stage;
    stage.options.exportFormatType = 0;
    CDlgOptions& dialog = stage.open();
    EXPECT_FALSE(stage.visible(kCompressList));
    ASSERT_TRUE(stage.visible(1106));
    EXPECT_EQ(dialog.GetDlgItem(1106)->GetWindowTextString(), "Uncompress");
    CRect list, label;
    dialog.GetDlgItem(kCompressList)->GetWindowRect(&list);
    dialog.GetDlgItem(1106)->GetWindowRect(&label);
    // The label takes the list's place exactly, one pixel higher.
    EXPECT_EQ(label, CRect(list.left, list.top - 1, list.right, list.bottom - 1));

    // One row down leaves WAV for a compressed format, and the list and the label must swap at
    // once, without the dialog being opened again.
    stage.pickNext(kFormatList);
    EXPECT_EQ(stage.options.exportFormatType, 1);
    EXPECT_TRUE(stage.visible(kCompressList));
    EXPECT_FALSE(stage.visible(1106));
}

TEST(DlgOptions, AQualityChangeReopensTheOutputAtTheNewRate) {
    OptionsStage stage;
    // Stored device 0 is output 1, and the output must be on it after the rate change.
    stage.options.playbackDevice = 0;
    stage.open();
    // The first sink of the server, or the null device when there is no server.
    if (!platform::audio::initOutput(1, 44100))
        stage.confirmNextBox();
    // The quality starts at 2, so one step down gives 3, which is 48000 Hz. If the probe above
    // failed, the dialog's own attempt is expected to fail as well, and its message box would hold
    // up this call without the queued confirmation.
    stage.pickNext(kQualityList);
    EXPECT_EQ(stage.options.qualityType, 3);
    platform::audio::OutputInfo output;
    ASSERT_TRUE(platform::audio::getOutputInfo(output));
    EXPECT_EQ(output.rate, 48000u);
    EXPECT_EQ(output.device, 1);
    EXPECT_EQ(stage.options.getSampleRate(), 48000);
}

TEST(DlgOptions, DeviceListsRefreshOneSecondAfterADeviceChange) {
    OptionsStage stage;
    CDlgOptions& dialog = stage.open();
    // The opening's own refresh runs one second after the opening.
    stage.host.advance(1000);
    // The devices are added after the opening's refresh has run, so they can reach the lists only
    // through a further one. The playback list has 3 rows before, the default entry and two
    // outputs, and 4 after.
    stage.outputs.push_back({"USB speakers"});
    stage.recordings.push_back({"USB microphone"});
    stage.drives.burners = {{"Maker", "Writer", "/dev/sr0"}};

    dialog.SendMessage(WM_DEVICECHANGE, 0x8000, 0); // a device arrival is not the set change
    stage.host.advance(2000);
    EXPECT_EQ(stage.list(kPlaybackList).GetCount(), 3);

    dialog.SendMessage(WM_DEVICECHANGE, kDevicesChanged, 0);
    // Stopping one millisecond short and then adding it pins the delay to exactly 1000 ms.
    stage.host.advance(999);
    EXPECT_EQ(stage.list(kPlaybackList).GetCount(), 3);
    stage.host.advance(1);
    EXPECT_EQ(stage.list(kPlaybackList).GetCount(), 4);
    EXPECT_EQ(stage.rows(kRecordingList).back(), "USB microphone");
    EXPECT_EQ(stage.rows(kBurnerList), std::vector<std::string>{"Writer [Maker]"});
    // Once: no further refresh comes by itself.
    stage.outputs.pop_back();
    // The removed output stays listed: the refresh ran once and did not start its timer again.
    stage.host.advance(5000);
    EXPECT_EQ(stage.list(kPlaybackList).GetCount(), 4);
}

TEST(DlgOptions, DroppingADeviceListDownFillsItAgain) {
    OptionsStage stage;
    stage.open();
    stage.outputs.push_back({"Just plugged in"});
    stage.recordings.push_back({"Just plugged in"});
    stage.drives.burners = {{"Maker", "Writer", "/dev/sr0"}};
    // Opening may have scanned already, so the count is compared with its value from here on.
    const int scans = stage.drives.scans;
    for (const int id : {kPlaybackList, kRecordingList, kBurnerList}) {
        // The rows are read while the list is down, so the refill has to happen as it opens and
        // not when it closes.
        stage.list(id).ShowDropDown(TRUE);
        EXPECT_EQ(stage.rows(id).back(), id == kBurnerList ? "Writer [Maker]" : "Just plugged in");
        stage.list(id).ShowDropDown(FALSE);
    }
    // Three lists were dropped down but only the burner list looks for burners, hence a single
    // scan more.
    EXPECT_EQ(stage.drives.scans, scans + 1);
}

TEST(DlgOptions, ARecordingDeviceThatFailsToOpenIsReportedAndStaysChosen) {
    OptionsStage stage;
    // A device index that no sound server has.
    stage.recordings.assign(500, {"gone", false, false});
    // The 500 disabled devices take the numbers 0 to 499 and no row, so this one has number 500
    // yet is the first row below the default entry. One step down reaches it.
    stage.recordings.push_back({"Broken microphone"});
    stage.open();
    stage.confirmNextBox();
    stage.pickNext(kRecordingList);
    ASSERT_EQ(stage.boxes.size(), 1u);
    EXPECT_EQ(stage.boxes[0].title, "Options");
    EXPECT_EQ(stage.boxes[0].text, "Failed to open the recording device.");
    EXPECT_EQ(stage.boxes[0].details,
              "Please check the system's sound settings for errors in this device.");
    EXPECT_EQ(stage.boxes[0].icon, exclamation);
    // The failed device stays chosen in the options and in the list, while the test recorder ends
    // with no device open, which it reports as -1.
    EXPECT_EQ(stage.options.recordingDevice, 500);
    EXPECT_EQ(stage.selected(kRecordingList), "Broken microphone");
    EXPECT_EQ(stage.dialog->testRecorder().getCurrentDevice(), -1);
}

TEST(DlgOptions, TheTestCaptureKeepsAWorkingDeviceOpenUntilTheDialogCloses) {
    // This test opens a real input, so it runs only where a sound server is named in the
    // environment and has a device 0.
    platform::audio::DeviceInfo info;
    if (!std::getenv("PULSE_SERVER") || !platform::audio::getInputDeviceInfo(0, info))
        GTEST_SKIP() << "needs the private sound server of ./test.sh";
    OptionsStage stage;
    stage.recordings = {{"first source", true}};
    stage.open();
    stage.pickNext(kRecordingList);
    EXPECT_EQ(stage.options.recordingDevice, 0);
    EXPECT_EQ(stage.dialog->testRecorder().getCurrentDevice(), 0);
    stage.click(IDCANCEL);
    // Closing hides the dialog but the stage still owns the object, so its recorder can be asked
    // whether it let go of the device.
    EXPECT_EQ(stage.dialog->testRecorder().getCurrentDevice(), -1);
}

TEST(DlgOptions, ClosingWritesAllTenValuesEvenWhenNothingChanged) {
    const char* names[] = {"OptionsRecordingDevice",       "OptionsRecordingLevel",
                           "OptionsRecordingChannelsType", "OptionsPlaybackDevice",
                           "OptionsBurningDevice",         "OptionsExportFormatType",
                           "OptionsExportCompress",        "OptionsExportSampleType",
                           "OptionsQualityType",           "OptionsVideoMonitor"};
    // These are the default options, in the order of the names above. The -1 for recording and
    // playback stands for the default device entry.
    const char* expected[] = {"-1", "75", "0", "-1", "0", "1", "3", "0", "2", "0"};
    // A new stage for each way of closing starts from an empty settings file, so the second pass
    // cannot find what the first one wrote.
    for (const bool escape : {false, true}) {
        OptionsStage stage;
        stage.open();
        // Opening alone must write nothing, which shows that the values read below come from the
        // closing.
        for (const char* name : names)
            EXPECT_EQ(stored(name), "(missing)") << name;
        escape ? (void)stage.host.key(VK_ESCAPE) : stage.click(IDCANCEL);
        EXPECT_FALSE(stage.dialog->IsWindowVisible());
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(stored(names[i]), expected[i]) << names[i] << (escape ? " (Escape)" : "");
    }
}

TEST(DlgOptions, FolderButtonsStoreAndShowTheChosenFolder) {
    struct Case {
        int button;
        int label;
        const char* value;
        const char* title;
    };
    for (const Case& c :
         {Case{1235, 1160, "FolderRecording", "Select the default recording folder"},
          Case{1015, 1161, "FolderExport", "Select the default export folder"}}) {
        OptionsStage stage;
        regWriteString(RegHive::CurrentUser, c.value, "/home/user/old");
        stage.open();
        auto& chooser = *stage.host.fakes.fileChooser;
        // The chooser takes one queued answer for each click: first a cancelled choice, then a
        // picked folder.
        chooser.answers.push_back({false, {}});
        stage.click(c.button);
        EXPECT_EQ(stage.labelText(c.label), "/home/user/old")
            << "a cancelled choice changes nothing";
        chooser.answers.push_back({true, {"/home/user/new"}});
        stage.click(c.button);
        ASSERT_EQ(chooser.asked.size(), 2u);
        EXPECT_EQ(chooser.asked[1].title, c.title);
        // The second choice starts from the old folder, which also shows that the cancelled one
        // left the value alone.
        EXPECT_EQ(chooser.asked[1].initialFolder, "/home/user/old");
        EXPECT_EQ(stage.labelText(c.label), "/home/user/new");
        // The folder is stored at once, while the dialog is still open.
        EXPECT_EQ(stored(c.value), "/home/user/new");
    }
}

// Every row shows its title and its current choice in the theme's light text.
TEST(DlgOptions, PaintsEveryRowsTitleAndChoice) {
    OptionsStage stage;
    regWriteString(RegHive::CurrentUser, "FolderRecording", "/home/user/Recordings");
    stage.drives.burners = {{"Maker", "Writer", "/dev/sr0"}};
    CDlgOptions& dialog = stage.open();
    cairo_surface_t* surface = stage.host.render(dialog.m_hWnd);
    ASSERT_NE(surface, nullptr);
    // Counts pixels whose red value is above 180 within a control. The window rectangle is turned
    // into client coordinates first, because the host reads pixels relative to the dialog.
    const auto lightPixels = [&](int id) {
        CRect rect;
        dialog.GetDlgItem(id)->GetWindowRect(&rect);
        dialog.ScreenToClient(&rect);
        int count = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                count += GetRValue(stage.host.pixel(dialog.m_hWnd, x, y)) > 180;
        return count;
    };
    // Eleven titles, one for each of the nine lists and the two folders.
    for (int id = 1401; id <= 1411; ++id)
        EXPECT_GT(lightPixels(id), 30) << "title " << id;
    for (const int id : {kRecordingList, kChannelsList, kPlaybackList, kBurnerList, kQualityList,
                         kFormatList, kCompressList, kSamplesList, kMonitorList, 1160})
        EXPECT_GT(lightPixels(id), 30) << "choice " << id;
    // An empty label must give no light pixels at all, which shows that the counts above come from
    // text and not from the background.
    EXPECT_EQ(lightPixels(1161), 0) << "no export folder stored";
}

TEST(DlgOptions, TellsTheMainViewOfWhatTakesEffectAndAsksItForHelp) {
    OptionsStage stage;
    // A whole program with frame and view is built because the dialog reaches the view through the
    // application's main window.
    CSingleDocTemplate program(
        128, [] { return std::make_unique<CDocument>(); },
        [] { return std::make_unique<CFrameWnd>(); },
        [] { return std::make_unique<RecordingView>(); });
    program.OpenDocumentFile(nullptr);
    AfxSetMainWnd(program.frame());
    auto& view = *static_cast<RecordingView*>(program.view());
    stage.options.playbackDevice = 0;
    stage.open();
    // The quality and the playback pick each open the output again, so without a working device
    // two message boxes have to be confirmed.
    if (!platform::audio::initOutput(1, 44100)) {
        stage.confirmNextBox();
        stage.confirmNextBox();
    }
    struct Case {
        int list;
        UINT message;
    };
    // A message of 0 means that the pick must tell the view nothing.
    for (const Case& c :
         {Case{kQualityList, UWM_SESSION_CHANGED}, Case{kPlaybackList, UWM_SESSION_CHANGED},
          Case{kMonitorList, UWM_PLACE_VIDEO_WINDOW}, Case{kSamplesList, 0}}) {
        // Cleared for each case, so that the comparison below also fails on a second or unrelated
        // message.
        view.received.clear();
        stage.pickNext(c.list);
        EXPECT_EQ(view.received, c.message ? std::vector<UINT>{c.message} : std::vector<UINT>{})
            << c.list;
    }
    view.received.clear();
    stage.click(1148);
    EXPECT_EQ(view.received, std::vector<UINT>{UWM_SHOW_HELP});
    EXPECT_EQ(view.helpTopics, std::vector<std::string>{"Options"});
    // The program is destroyed on leaving this function, so the global main window is cleared
    // before its frame is gone.
    AfxSetMainWnd(nullptr);
}
