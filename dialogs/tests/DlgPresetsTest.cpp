/*
 * Runs the presets dialog against a real preset store in a scratch folder and checks list rows,
 * files on disk, message boxes and the edited segment together. The dialog is modeless here, but
 * its commands open modal name dialogs and message boxes. A test therefore queues its replies with
 * answer() first and then calls press(), which returns only when those inner windows have closed.
 * What they showed collects in prompts and boxes over the life of a stage.
 */
#include "dialogs/DlgPresets.h"

#include "core/model/PresetStore.h"
#include "core/model/SegmentTone.h"
#include "dialogs/DlgGetName.h"
#include "platform/testhost/TestHost.h"
#include "testsupport/ScratchFolder.h"
#include "ui/UiDialogMessage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kCategories = {"Voice", "Music",      "Nature",        "Tone",
                                              "Noise", "Breathwork", "External Audio"};
// Index of "Tone" in kCategories, which is also the source of the "[Tone] " prefix on the preset
// files.
constexpr int kTone = 3;

struct Box {
    std::string text;
    std::string details;
    bool operator==(const Box&) const = default;
};

// The presets dialog, shown without a modal loop of its own, over a folder of the test's
// own. The name dialog and the message boxes it opens are answered from their loops.
struct PresetsStage {
    // Member order matters: the host is built first and destroyed last, and the store and segment
    // outlive the dialog that was given pointers to them.
    platform::testhost::TestHost host;
    fs::path folder;
    CPresetStore store;
    CSegmentTone segment;
    CDlgPresets dialog;
    std::vector<Box> boxes;
    std::vector<std::string> prompts;

    // The folder itself is not made here, only named inside a fresh one, so a stage without
    // presets starts with no folder. Its name holds a space, which the URI test relies on.
    explicit PresetsStage(const std::string& name, const std::vector<std::string>& presets = {})
        : folder(testsupport::freshFolder(name) / "My Presets") {
        store.setFolder(folder.string());
        store.init(kCategories);
        for (const std::string& preset : presets) {
            CSegmentTone made;
            // Presets carry 300 while the stage's segment holds 432, so the carrier value alone
            // tells whether a preset was applied.
            made.carrier.setValue(300);
            EXPECT_TRUE(store.addPreset(kTone, preset, made));
        }
        segment.carrier.setValue(432);
        dialog.setup(kTone, "Tone: Segment Presets", &segment, &store);
        dialog.Create(kDlgPresetsTemplate, nullptr);
        dialog.ShowWindow(SW_SHOW);
    }
    // The window goes while the host, list and store are still alive, since members are destroyed
    // only after this body.
    ~PresetsStage() { dialog.DestroyWindow(); }

    // The name dialog's answer (nullopt: Cancel), then each message box's button (0 the
    // first: OK or Yes).
    void answer(std::optional<std::string> name, int boxButton = 0) {
        // The name is captured by copy because the callback runs after answer() has returned.
        host.whenIdle([this, name] {
            auto* entry = dynamic_cast<CDlgGetName*>(CWnd::FromHandle(host.activeWindow()));
            if (!entry)
                return;
            // Joins the prompt and the text already in the box, so "Enter new preset name|Calm"
            // shows that renaming starts from the old name.
            prompts.push_back(entry->prompt + "|" + entry->name);
            if (name) {
                entry->nameBox().setText(*name);
                entry->SendMessage(WM_COMMAND, IDOK, 0);
            } else {
                entry->SendMessage(WM_COMMAND, IDCANCEL, 0);
            }
        });
        for (int i = 0; i < 2; ++i)
            host.whenIdle([this, boxButton] {
                if (auto* box =
                        dynamic_cast<CUiDialogMessage*>(CWnd::FromHandle(host.activeWindow()))) {
                    boxes.push_back({box->text, box->details});
                    // Button n of a message box has command id 1000 + n.
                    box->SendMessage(WM_COMMAND, 1000 + boxButton, 0);
                }
            });
    }
    // SendMessage is synchronous, so the command and every dialog it opens are finished on return
    // and the results can be checked at once.
    void press(int id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    std::vector<std::string> rows() {
        std::vector<std::string> texts;
        for (int i = 0; i < dialog.list().getCount(); ++i) {
            std::string text;
            dialog.list().getItemText(i, text);
            texts.push_back(text);
        }
        return texts;
    }
    // A missing folder sets the error code and yields an empty list instead of throwing. Directory
    // order is unspecified, hence the sort, which puts "Calm" before "calm".
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool enabled(int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // True only when all four are enabled. False means at least one is disabled, so a test that
    // needs all of them off has to ask for each.
    bool rowButtonsEnabled() {
        return enabled(CDlgPresets::kSelectId) && enabled(CDlgPresets::kUpdateId) &&
               enabled(CDlgPresets::kRenameId) && enabled(CDlgPresets::kRemoveId);
    }
};

const std::string kInvalid = "A preset name cannot hold \"/\" or control characters.";

TEST(DlgPresets, AddChecksTheNameBeforeAnyFile) {
    // The name also goes into the scratch folder's name, so it must differ between cases. The
    // "other case" entry expects "Calm" and "calm" as two files, which needs a file system that
    // tells case apart.
    const struct Case {
        const char* name;
        std::vector<std::string> before;
        std::string typed;
        std::vector<Box> boxes;
        std::vector<std::string> rows;
        std::vector<std::string> files;
    } cases[] = {
        {"empty", {}, "", {{"Preset name cannot be empty.", ""}}, {}, {}},
        {"new", {}, "Calm", {}, {"Calm"}, {"[Tone] Calm.orvp"}},
        {"twice",
         {"Calm"},
         "Calm",
         {{"Preset name already exists.", ""}},
         {"Calm"},
         {"[Tone] Calm.orvp"}},
        {"slash", {}, "a/b", {{"Failed to create the new preset.", kInvalid}}, {}, {}},
        {"tab", {}, "x\ty", {{"Failed to create the new preset.", kInvalid}}, {}, {}},
        {"other case",
         {"Calm"},
         "calm",
         {},
         {"Calm", "calm"},
         {"[Tone] Calm.orvp", "[Tone] calm.orvp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresetsStage stage(std::string("add-") + c.name, c.before);
        // The row buttons follow the list: enabled as soon as there is a row, since one is then
        // selected.
        EXPECT_EQ(stage.rowButtonsEnabled(), !c.before.empty());
        stage.answer(c.typed);
        stage.press(CDlgPresets::kAddId);
        EXPECT_EQ(stage.prompts, std::vector<std::string>{"Enter preset name|"});
        EXPECT_EQ(stage.boxes, c.boxes);
        EXPECT_EQ(stage.rows(), c.rows);
        EXPECT_EQ(stage.files(), c.files);
        EXPECT_EQ(stage.rowButtonsEnabled(), !c.rows.empty());
        // Without a complaint the preset was added at the end and selected: adding "calm" after
        // "Calm" gives index 1.
        if (c.boxes.empty()) {
            EXPECT_EQ(stage.dialog.list().getSelection(), static_cast<int>(c.rows.size()) - 1);
        }
    }
}

TEST(DlgPresets, AddKeepsAFilePutIntoTheFolderAfterTheScan) {
    PresetsStage stage("add-unlisted", {"Calm"});
    // The store has already scanned the folder, so it does not list this file. The temporary
    // stream closes at the end of the statement, so the text is on disk before Add runs.
    std::ofstream(stage.folder / "[Tone] Later.orvp") << "theirs";
    stage.answer("Later");
    stage.press(CDlgPresets::kAddId);
    EXPECT_EQ(stage.boxes, (std::vector<Box>{{"Preset name already exists.", ""}}));
    std::ifstream in(stage.folder / "[Tone] Later.orvp");
    // Add has to look at the disk as well as its own list: the existing content stays and no row
    // appears for the refused name.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "theirs");
    EXPECT_EQ(stage.rows(), std::vector<std::string>{"Calm"});

    stage.answer(std::nullopt);
    stage.press(CDlgPresets::kAddId);
    // Cancelling the name dialog is not an error, so the count stays at the one box from before.
    EXPECT_EQ(stage.boxes.size(), 1u);
}

TEST(DlgPresets, RenameRemoveAndRefresh) {
    PresetsStage stage("rename", {"Calm", "Deep"});
    // Calm is the selected row, so this gives it its own name again, which is refused like any
    // other name in use.
    stage.answer("Calm");
    stage.press(CDlgPresets::kRenameId);
    EXPECT_EQ(stage.prompts, std::vector<std::string>{"Enter new preset name|Calm"});
    EXPECT_EQ(stage.boxes, (std::vector<Box>{{"Preset name already exists.", ""}}));

    stage.answer("a/b");
    stage.press(CDlgPresets::kRenameId);
    EXPECT_EQ(stage.boxes.back(),
              (Box{"Failed to rename the preset or the preset file.", kInvalid}));
    EXPECT_EQ(stage.files(), (std::vector<std::string>{"[Tone] Calm.orvp", "[Tone] Deep.orvp"}));

    stage.answer("Quiet");
    stage.press(CDlgPresets::kRenameId);
    // The renamed preset moves from the front to the end, and the selection follows it to index 1
    // instead of staying on the row number.
    EXPECT_EQ(stage.rows(), (std::vector<std::string>{"Deep", "Quiet"}));
    EXPECT_EQ(stage.dialog.list().getSelection(), 1);
    EXPECT_EQ(stage.files(), (std::vector<std::string>{"[Tone] Deep.orvp", "[Tone] Quiet.orvp"}));

    // Deleting the file behind the store's back leaves the row until Refresh. The list then
    // shrinks to one row, so the selection must move from 1 to 0.
    fs::remove(stage.folder / "[Tone] Deep.orvp");
    stage.press(CDlgPresets::kRefreshId);
    EXPECT_EQ(stage.rows(), std::vector<std::string>{"Quiet"});
    EXPECT_EQ(stage.dialog.list().getSelection(), 0);

    const std::size_t before = stage.boxes.size();
    // Remove opens no name dialog: the name callback finds another window and passes, and a box
    // callback presses button 0, Yes.
    stage.answer(std::nullopt, 0);
    stage.press(CDlgPresets::kRemoveId);
    EXPECT_EQ(stage.boxes.size(), before + 1);
    EXPECT_EQ(stage.boxes.back().text, "Do you want to remove the selected preset?");
    EXPECT_TRUE(stage.rows().empty());
    EXPECT_TRUE(stage.files().empty());
    EXPECT_FALSE(stage.enabled(CDlgPresets::kSelectId));
    EXPECT_FALSE(stage.enabled(CDlgPresets::kUpdateId));
    EXPECT_FALSE(stage.enabled(CDlgPresets::kRenameId));
    EXPECT_FALSE(stage.enabled(CDlgPresets::kRemoveId));
    EXPECT_TRUE(stage.enabled(CDlgPresets::kAddId));
}

TEST(DlgPresets, SelectAppliesOrExplainsWhyNot) {
    PresetsStage stage("select", {"Calm", "Broken"});
    const fs::path broken = stage.folder / "[Tone] Broken.orvp";
    // Half a file still has its name, so the preset stays listed, and loading it fails only when
    // it is selected.
    fs::resize_file(broken, fs::file_size(broken) / 2);
    stage.segment.start = 0.25;
    stage.segment.end = 0.5;

    // Rows keep the order in which presets were added, not the alphabet, so Broken is row 1.
    ASSERT_EQ(stage.rows(), (std::vector<std::string>{"Calm", "Broken"}));
    stage.dialog.list().setSelection(1);
    stage.answer(std::nullopt);
    stage.press(CDlgPresets::kSelectId);
    ASSERT_EQ(stage.boxes.size(), 1u);
    EXPECT_EQ(stage.boxes[0].text, "Failed to select the preset.");
    EXPECT_FALSE(stage.boxes[0].details.empty());
    // A failed load must leave the segment as it was, and the dialog stays open so another preset
    // can be picked.
    EXPECT_EQ(stage.segment.carrier.getValue(), 432);
    EXPECT_TRUE(IsWindow(stage.dialog.m_hWnd));
}

TEST(DlgPresets, OpenFolderMakesTheFolderAndOpensItsUri) {
    PresetsStage stage("open folder");
    ASSERT_FALSE(fs::exists(stage.folder));
    stage.press(CDlgPresets::kOpenFolderId);
    EXPECT_TRUE(fs::is_directory(stage.folder));
    const auto& opened = stage.host.fakes.desktop->openedUris;
    ASSERT_EQ(opened.size(), 1u);
    std::string expected = "file://";
    // Only spaces are escaped, so the last part of the path becomes "My%20Presets". All other
    // characters are expected unchanged.
    for (char c : stage.folder.string())
        expected += c == ' ' ? std::string("%20") : std::string(1, c);
    EXPECT_EQ(opened[0], expected);
}

TEST(DlgPresets, AFolderTheDesktopCannotOpenIsNamed) {
    PresetsStage stage("open folder refused");
    stage.host.fakes.desktop->succeed = false;
    stage.answer(std::nullopt);
    stage.press(CDlgPresets::kOpenFolderId);
    // The fake records the request even when told to fail, which shows that the opening was tried
    // before the message appeared.
    EXPECT_EQ(stage.host.fakes.desktop->openedUris.size(), 1u);
    ASSERT_EQ(stage.boxes.size(), 1u);
    EXPECT_EQ(stage.boxes[0].text, "Failed to open the folder.");
    EXPECT_EQ(stage.boxes[0].details, stage.folder.string());
    EXPECT_TRUE(IsWindow(stage.dialog.m_hWnd));
}

TEST(DlgPresets, ADoubleClickAppliesTheRowUnderThePointerOnly) {
    for (bool onRow : {false, true}) {
        SCOPED_TRACE(onRow);
        PresetsStage stage(onRow ? "double-row" : "double-empty", {"Calm"});
        CRect list;
        stage.dialog.list().GetWindowRect(&list);
        const int rowHeight = stage.dialog.list().getRowHeight();
        // Screen coordinates, as taken from GetWindowRect. The first point lies near the middle of
        // row 0; the second is 10 pixels above the list's bottom edge, below the only row, where a
        // double click must apply nothing although Calm is selected.
        const CPoint at = onRow ? CPoint(list.left + 20, list.top + rowHeight / 2 + 2)
                                : CPoint(list.left + 20, list.bottom - 10);
        stage.host.doubleClick(at);
        EXPECT_EQ(stage.segment.carrier.getValue(), onRow ? 300 : 432);
    }
}

} // namespace
