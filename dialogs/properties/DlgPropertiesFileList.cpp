/*
 * Edits a segment's list of sound files: adding, removing, reordering, previewing and choosing the
 * list order. Handlers go through files(), which asks the derived class for the current segment's
 * entries and gives null without a segment. An edit changes that vector first, then fillFileList
 * rebuilds the visible list from it, so a row's index is also the entry's index. Refilling resets
 * the selection, so a handler that wants another row selected sets it afterwards.
 */
#include "dialogs/properties/DlgPropertiesFileList.h"

#include "core/base/FileNames.h"
#include "core/base/Folders.h"
#include "core/base/Registry.h"
#include "platform/window/Services.h"
#include "ui/SoundFileFilters.h"
#include "ui/Theme.h"

#include <algorithm>
#include <functional>
#include <utility>

std::string fileListRowText(const CFileListEntry& entry) {
    return removeFileExtension(
        getFileNamePart(makeLibraryAbsolute(entry.path, entry.libraryRelative)));
}

CDlgPropertiesFileList::CDlgPropertiesFileList(UINT templateId, Kind kind)
    : CDlgPropertiesBase(templateId), m_kind(kind) {
    mapNotify(kOrderListId, CBN_SELCHANGE, [this] {
        if (files() && m_order.GetCurSel() >= 0) {
            orderChosen(m_order.GetCurSel());
            setModified();
        }
    });
    // The buttons act only while a segment with a file list is shown.
    const auto button = [this](int id, std::function<void()> action) {
        // This check is what lets the button handlers dereference files() without a test of their
        // own.
        mapCommand(static_cast<UINT>(id), [this, action = std::move(action)] {
            if (files())
                action();
        });
    };
    button(kAddId, [this] { onAdd(); });
    button(kRemoveId, [this] { onRemove(); });
    button(kUpId, [this] { onMove(-1); });
    button(kDownId, [this] { onMove(1); });
    button(kPlayId, [this] { onPlay(); });
}

CUiControlButtonText& CDlgPropertiesFileList::button(int id) {
    const auto* found = std::find(std::begin(kButtonIds), std::end(kButtonIds), id);
    // An id missing from the table gives an index past the last button, and at() throws.
    return m_buttons.at(static_cast<std::size_t>(found - std::begin(kButtonIds)));
}

void CDlgPropertiesFileList::DoDataExchange(CDataExchange* pDX) {
    CDlgPropertiesBase::DoDataExchange(pDX);
    DDX_Control(pDX, kListId, m_list);
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        DDX_Control(pDX, kButtonIds[i], m_buttons[i]);
    DDX_Control(pDX, kOrderLabelId, m_orderLabel);
    DDX_Control(pDX, kOrderListId, m_order);
}

BOOL CDlgPropertiesFileList::OnInitDialog() {
    CDlgPropertiesBase::OnInitDialog();
    m_orderLabel.setText("List order");
    m_order.SetItemHeight(-1, static_cast<UINT>(scaledPixels(24)));
    for (const char* order : m_kind.orders)
        m_order.AddString(order);
    m_order.setCurSel(m_kind.initialOrder);
    return TRUE;
}

std::vector<CFileListEntry>* CDlgPropertiesFileList::files() const {
    return segment() ? filesOf(segment()) : nullptr;
}

void CDlgPropertiesFileList::fillFileList() {
    // Emptied before the test below, so a panel without a file list keeps none of the previous
    // rows.
    m_list.removeAll();
    m_list.setSelection(-1);
    const std::vector<CFileListEntry>* entries = files();
    if (!entries)
        return;
    for (const CFileListEntry& entry : *entries)
        m_list.addItem(fileListRowText(entry));
    if (!isPlaying() && !entries->empty())
        m_list.setSelection(0);
}

void CDlgPropertiesFileList::changePlayState() {
    CDlgPropertiesBase::changePlayState();
    if (!segment())
        return;
    // No row stays selected while the session plays; on stopping, the first row is selected,
    // whatever was chosen before.
    m_list.setSelection(isPlaying() || m_list.getCount() == 0 ? -1 : 0);
}

void CDlgPropertiesFileList::onAdd() {
    auto& chooser = platform::window::services().fileChooser;
    if (!chooser)
        return;
    platform::window::FileChoice choice;
    choice.title = "Select sound files";
    choice.initialFolder = readFolderSetting(m_kind.folderValue);
    choice.filters = streamableSoundFileFilters();
    choice.multiSelect = true;
    std::vector<std::string> paths;
    if (!chooser->chooseOpen(this, choice, paths) || paths.empty())
        return;
    std::vector<CFileListEntry>& entries = *files();
    // The loop works on copies, so paths keeps the names as chosen, and the folder stored below
    // comes from the last of them rather than from a library-relative path.
    for (std::string path : paths) {
        const bool relative = makeLibraryRelative(path);
        entries.push_back({path, relative});
    }
    regWriteString(RegHive::CurrentUser, m_kind.folderValue, getFolderPart(paths.back()));
    fillFileList();
    setModified();
    filesAddedOrRemoved();
}

void CDlgPropertiesFileList::onRemove() {
    std::vector<CFileListEntry>& entries = *files();
    const int row = m_list.getSelection();
    if (row < 0 || row >= static_cast<int>(entries.size()))
        return;
    entries.erase(entries.begin() + row);
    fillFileList();
    // The next file moves into the removed row's place, and past the end the new last one is
    // taken: removing index 2 of three entries leaves two and selects index 1. An emptied list
    // gives -1.
    m_list.setSelection(entries.empty() ? -1 : std::min(row, static_cast<int>(entries.size()) - 1));
    setModified();
    filesAddedOrRemoved();
}

void CDlgPropertiesFileList::onMove(int step) {
    std::vector<CFileListEntry>& entries = *files();
    const int row = m_list.getSelection();
    const int target = row + step;
    // With no selection, row -1 and a step down would give target 0, so row needs its own test.
    // Moving row 0 up gives -1 and is refused.
    if (row < 0 || target < 0 || target >= static_cast<int>(entries.size()))
        return;
    std::swap(entries[static_cast<std::size_t>(row)], entries[static_cast<std::size_t>(target)]);
    fillFileList();
    m_list.setSelection(target);
    setModified();
}

void CDlgPropertiesFileList::onPlay() {
    const std::vector<CFileListEntry>& entries = *files();
    const int row = m_list.getSelection();
    if (row < 0 || row >= static_cast<int>(entries.size()))
        return;
    const CFileListEntry& entry = entries[static_cast<std::size_t>(row)];
    togglePreview(makeLibraryAbsolute(entry.path, entry.libraryRelative), &button(kPlayId));
}

int CDlgPropertiesFileList::margin() const {
    // The result is cut to whole pixels: a scale of 1.3 gives 15, not 15.6.
    return static_cast<int>(12 * g_dpiScale);
}

void CDlgPropertiesFileList::placeButtonsAndList(int cx, int bottom) {
    const int m = margin();
    const CRect first = childRect(m_buttons.front());
    const int width = first.Width();
    const int height = first.Height();
    const int count = static_cast<int>(m_buttons.size());
    // Centres the buttons, with 4 * m for the gaps between five of them. At cx 400, m 12 and width
    // 60 they take 348 and start at 26.
    int x = (cx - 4 * m - count * width) / 2;
    for (CUiControlButtonText& b : m_buttons) {
        b.MoveWindow(x, bottom - height, width, height);
        x += width + m;
    }
    const CRect list = childRect(m_list);
    // The list keeps its top and reaches down to one margin above the buttons; max stops the
    // height from going negative in a low panel.
    m_list.MoveWindow(m, list.top, cx - 2 * m, std::max(0, bottom - height - m - list.top));
}
