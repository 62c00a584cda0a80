/*
 * Lets the user apply, add, update, rename and remove the presets of one category in a store, with
 * one segment as both source and target. setup() has to supply them before the window opens. The
 * button handlers check the store and the segment first, so the methods behind them use both
 * pointers unchecked. The store is changed first and the list follows, by a full reloadList or by
 * a change to a single row. Of the button actions, only a successful select ends the dialog with
 * IDOK.
 */
#include "dialogs/DlgPresets.h"

#include "core/model/PresetStore.h"
#include "dialogs/DlgGetName.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/RegisterOnce.h"
#include "platform/window/Services.h"
#include "ui/AppView.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

#include <filesystem>

namespace {

constexpr int kHintId = 1249;
constexpr const char* kCaption = "Presets";
constexpr const char* kInvalidName = "A preset name cannot hold \"/\" or control characters.";

struct ButtonRow {
    int id;
    const char* text;
    int x, y, cy;
};
// m_buttons follows this order: DoDataExchange and OnInitDialog use one index for both, so a new
// button here needs a place in that array too. The buttons share a width of 58 units, which puts
// the right column's edge at 247 + 58 = 305.
constexpr ButtonRow kButtons[] = {
    {CDlgPresets::kSelectId, "Select", 247, 23, 22},
    {CDlgPresets::kAddId, "Add", 247, 63, 15},
    {CDlgPresets::kUpdateId, "Update", 247, 85, 15},
    {CDlgPresets::kRenameId, "Rename", 247, 116, 15},
    {CDlgPresets::kRemoveId, "Remove", 247, 139, 15},
    {CDlgPresets::kOpenFolderId, "Open Folder", 7, 186, 15},
    {CDlgPresets::kRefreshId, "Refresh", 71, 186, 15},
    {IDCANCEL, "Close", 183, 186, 15},
    {CDlgPresets::kHelpId, "Help", 247, 186, 15},
};

void registerPresetsTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.caption = kCaption;
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        dialog.cx = 312;
        dialog.cy = 207;
        const DWORD shown = WS_CHILD | WS_VISIBLE;
        dialog.items = {
            {"Static", "Title (legend)", CDlgPresets::kTitleId, shown, 12, 7, 226, 8},
            {"PresetList", "", CDlgPresets::kListId, shown | WS_TABSTOP, 10, 23, 224, 132},
            {"Static", "Double-click a preset to select and close", kHintId, shown, 12, 161, 226,
             8},
        };
        for (const ButtonRow& b : kButtons)
            dialog.items.push_back(
                {"Button", b.text, b.id, shown | WS_TABSTOP | BS_PUSHBUTTON, b.x, b.y, 58, b.cy});
        platform::window::registerDialogTemplate(kDlgPresetsTemplate, dialog);
    });
}

void showError(const std::string& text, const std::string& details = {}) {
    uiMessageBox(kCaption, text, details, exclamation, UiMessageOk);
}

// Any answer but Yes counts as a refusal.
bool confirm(const std::string& question) {
    return uiMessageBox(kCaption, question, "", UiMessageIcon::question,
                        UiMessageYes | UiMessageCancel) == UiMessageYes;
}

// A file URI of a UTF-8 path: bytes other than letters, digits and "-._~/" percent-encoded.
std::string fileUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

} // namespace

CDlgPresets::CDlgPresets() : CUiDialog(kDlgPresetsTemplate) {
    registerPresetsTemplate();
    mapMessage(UWM_LIST_DBLCLK, &CDlgPresets::onListDoubleClick);
    // The buttons act only on a segment of a store.
    const auto button = [this](int id, void (CDlgPresets::*action)()) {
        // The handler holds action by value, because the constructor's locals are gone by the time
        // a button is pressed.
        mapCommand(static_cast<UINT>(id), [this, action] {
            if (m_store && m_segment)
                (this->*action)();
        });
    };
    button(kSelectId, &CDlgPresets::onSelect);
    button(kAddId, &CDlgPresets::onAdd);
    button(kUpdateId, &CDlgPresets::onUpdate);
    button(kRenameId, &CDlgPresets::onRename);
    button(kRemoveId, &CDlgPresets::onRemove);
    button(kOpenFolderId, &CDlgPresets::onOpenFolder);
    button(kRefreshId, &CDlgPresets::onRefresh);
    mapCommand(kHelpId, [this] {
        CAppView* view = getActiveAppView();
        if (!m_store || !m_segment || !view)
            return;
        // The message carries the address of this local string, so it has to be handled before the
        // handler returns.
        std::string topic = "SegmentPresets";
        view->sendToView(UWM_SHOW_HELP, platform::window::lentW(&topic), 0);
    });
}

// Keeps the pointers as given, so the segment and the store have to outlive the dialog's use of
// them. With either one null the window can still open, but its buttons other than Close do
// nothing.
void CDlgPresets::setup(int category, const std::string& title, CSegment* segment,
                        CPresetStore* store) {
    m_category = category;
    m_title = title;
    m_segment = segment;
    m_store = store;
}

void CDlgPresets::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTitleId, m_titleLabel);
    DDX_Control(pDX, kListId, m_list);
    DDX_Control(pDX, kHintId, m_hint);
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        DDX_Control(pDX, kButtons[i].id, m_buttons[i]);
}

BOOL CDlgPresets::OnInitDialog() {
    CUiDialog::OnInitDialog();
    m_titleLabel.setText(m_title);
    m_hint.setText("Double-click a preset to select and close");
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        m_buttons[i].setText(kButtons[i].text);
    reloadList();
    updateButtons();
    CRect rect;
    m_list.GetClientRect(&rect);
    // Sent by hand once the rows are in, with the size the list already has, so that its size
    // handler runs although nothing was resized.
    m_list.SendMessage(WM_SIZE, 0, MAKELPARAM(rect.Width(), rect.Height()));
    return TRUE;
}

// OnInitDialog calls this without checking the store; with none the list stays empty and the
// selection is -1. Otherwise the first row is selected, whatever was selected before.
void CDlgPresets::reloadList() {
    m_list.removeAll();
    m_list.setSelection(-1);
    std::vector<CSegmentPreset> names;
    if (m_store)
        m_store->getNames(m_category, names);
    for (const CSegmentPreset& preset : names)
        m_list.addItem(preset.name);
    if (m_list.getCount() > 0)
        m_list.setSelection(0);
}

// Only the buttons that work on an existing row are switched; Add and the others stay usable on an
// empty list.
void CDlgPresets::updateButtons() {
    const bool rows = m_list.getCount() > 0;
    for (int id : {kSelectId, kUpdateId, kRenameId, kRemoveId})
        GetDlgItem(id)->EnableWindow(rows);
}

// Compares exactly, against the listed rows alone: "Warm" and "warm" count as two names.
bool CDlgPresets::nameExists(const std::string& name) const {
    for (int i = 0; i < m_list.getCount(); ++i) {
        std::string text;
        m_list.getItemText(i, text);
        if (text == name)
            return true;
    }
    return false;
}

// Empty when nothing is selected, so the callers test the selection first and report its absence
// themselves.
std::string CDlgPresets::selectedName() const {
    std::string name;
    if (m_list.getSelection() >= 0)
        m_list.getItemText(m_list.getSelection(), name);
    return name;
}

LRESULT CDlgPresets::onListDoubleClick(WPARAM, LPARAM) {
    // A double click below the last row is no choice of one.
    if (m_store && m_segment && m_list.getHoverRow() >= 0)
        onSelect();
    return 0;
}

void CDlgPresets::onSelect() {
    if (m_list.getSelection() < 0) {
        showError("Please select a preset.");
        return;
    }
    // The preset is read into the segment given to setup(). After a failure the dialog stays open,
    // so another preset can be tried.
    if (!m_store->readPreset(m_category, selectedName(), *m_segment)) {
        showError("Failed to select the preset.", m_store->getLastError());
        return;
    }
    EndDialog(IDOK);
}

void CDlgPresets::appendAndSelect(const std::string& name) {
    // addItem returns the new row, which is selected at once; the next Update or Rename then works
    // on this preset.
    m_list.setSelection(m_list.addItem(name));
    m_list.SetFocus();
}

void CDlgPresets::onAdd() {
    std::string name;
    // False means no name was confirmed, and the method ends without a message.
    if (!CDlgGetName::ask(nullptr, "Enter preset name", name))
        return;
    if (name.empty()) {
        showError("Preset name cannot be empty.");
        return;
    }
    if (!isValidPresetName(name)) {
        showError("Failed to create the new preset.", kInvalidName);
        return;
    }
    // The list holds the names as last loaded, while the store is asked about files. The second
    // test catches a file that is not listed.
    if (nameExists(name) || m_store->presetFileExists(m_category, name)) {
        showError("Preset name already exists.");
        return;
    }
    if (!m_store->addPreset(m_category, name, *m_segment)) {
        // The file can have appeared after the test above, so it is looked for again to choose the
        // fitting message.
        if (m_store->presetFileExists(m_category, name))
            showError("Preset name already exists.");
        else
            showError("Failed to create the new preset.", m_store->getLastError());
        return;
    }
    appendAndSelect(name);
    updateButtons();
}

void CDlgPresets::onUpdate() {
    if (m_list.getSelection() < 0) {
        showError("Please select a preset to update.");
        return;
    }
    if (!confirm("Do you want to update the selected preset?"))
        return;
    // The name does not change, so the list needs no update afterwards.
    if (!m_store->updatePreset(m_category, selectedName(), *m_segment))
        showError("Failed to update the preset or the preset file.", m_store->getLastError());
    m_list.SetFocus();
}

void CDlgPresets::onRename() {
    const int row = m_list.getSelection();
    if (row < 0) {
        showError("Please select a preset to rename.");
        return;
    }
    const std::string oldName = selectedName();
    std::string name = oldName;
    if (!CDlgGetName::ask(nullptr, "Enter new preset name", name))
        return;
    if (name.empty()) {
        showError("Preset name cannot be empty.");
        return;
    }
    // The old row is still listed at this point, so confirming the name unchanged is refused as a
    // duplicate too.
    if (nameExists(name)) {
        showError("Preset name already exists.");
        return;
    }
    if (!isValidPresetName(name)) {
        showError("Failed to rename the preset or the preset file.", kInvalidName);
        return;
    }
    if (!m_store->renamePreset(m_category, oldName, name)) {
        showError("Failed to rename the preset or the preset file.", m_store->getLastError());
        return;
    }
    // The old row goes before the new one is added. In the other order the row number that
    // appendAndSelect selects would be one too high after the removal. The number of rows stays
    // the same, so the buttons need no update.
    m_list.removeItem(row);
    appendAndSelect(name);
}

void CDlgPresets::onRemove() {
    if (m_list.getSelection() < 0) {
        showError("Please select a preset to remove.");
        return;
    }
    if (!confirm("Do you want to remove the selected preset?"))
        return;
    if (!m_store->removePreset(m_category, selectedName()))
        showError("Failed to remove the preset or the preset file.", m_store->getLastError());
    // Reloaded after a failure too, so the list shows what the store reports rather than the
    // expected result. The selection returns to the first row.
    reloadList();
    m_list.SetFocus();
    updateButtons();
}

void CDlgPresets::onOpenFolder() {
    const std::string folder = m_store->getFolder();
    std::error_code error;
    // The folder may not exist before the first preset is saved. With an error_code argument a
    // failure does not throw, and a folder that is already there is no error.
    std::filesystem::create_directories(folder, error);
    // Without a desktop service the test stops before openUri is called, and the same message is
    // shown.
    if (auto& desktop = platform::window::services().desktop;
        !desktop || !desktop->openUri(fileUri(folder)))
        showError("Failed to open the folder.", folder);
    m_list.SetFocus();
}

void CDlgPresets::onRefresh() {
    // The store scans before the list is rebuilt, because reloadList takes its names from the
    // store and not from the folder.
    m_store->scanFolder();
    reloadList();
    m_list.SetFocus();
}
