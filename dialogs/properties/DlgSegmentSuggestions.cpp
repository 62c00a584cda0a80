/*
 * Edits a voice segment's files, their order and the gap between them, and refreshes the segment's
 * file information when one of these changes. Files and order report through hooks of the base,
 * while a timer compares the gap with its last seen value. setSegment binds the data and starts or
 * stops that timer; playback locks the gap row. OnSize stacks the controls upwards from the bottom
 * edge.
 */
#include "dialogs/properties/DlgSegmentSuggestions.h"

#include "core/base/Folders.h"
#include "core/model/SegmentSuggestions.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"

namespace {

constexpr int kGapFrameId = 1032;
constexpr double kLabelFraction = 0.34;

void registerSuggestionsTemplate() {
    platform::window::registerOnce([] {
        using P = CDlgPropertiesFileList;
        platform::window::DialogTemplate dialog;
        dialog.style = WS_CHILD;
        dialog.cx = 169;
        dialog.cy = 141;
        const DWORD shown = WS_CHILD | WS_VISIBLE;
        const DWORD button = shown | WS_TABSTOP | BS_PUSHBUTTON;
        const DWORD list =
            shown | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
        dialog.items = {
            {"FileList", "List", P::kListId, shown | WS_TABSTOP, 6, 4, 149, 35},
            {"Button", "Add", P::kAddId, button, 6, 63, 38, 15},
            {"Button", "Remove", P::kRemoveId, button, 42, 63, 38, 15},
            {"Button", "Up", P::kUpId, button, 78, 63, 38, 15},
            {"Button", "Down", P::kDownId, button, 107, 63, 38, 15},
            {"Button", "Play", P::kPlayId, button, 129, 63, 38, 15},
            {"Static", "", kGapFrameId, WS_CHILD, 6, 86, 155, 21},
            {"Static", "List order", P::kOrderLabelId, shown, 6, 119, 45, 13},
            {"ComboBox", "", P::kOrderListId, list, 70, 119, 91, 16},
        };
        platform::window::registerDialogTemplate(kDlgSegmentSuggestionsTemplate, dialog);
    });
}

} // namespace

CDlgSegmentSuggestions::CDlgSegmentSuggestions()
    : CDlgPropertiesFileList(kDlgSegmentSuggestionsTemplate,
                             {"FolderVoice", {"Order list of files", "Random list of files"}, 0}) {
    mapHandler<WM_SIZE>(&CDlgSegmentSuggestions::OnSize);
    mapHandler<WM_TIMER>(&CDlgSegmentSuggestions::OnTimer);
    registerSuggestionsTemplate();
}

BOOL CDlgSegmentSuggestions::OnInitDialog() {
    CDlgPropertiesFileList::OnInitDialog();
    createRow(m_gap, kGapFrameId, kGapId, kLabelFraction, false);
    return TRUE;
}

std::vector<CFileListEntry>* CDlgSegmentSuggestions::filesOf(CSegment* segment) const {
    auto* voice = dynamic_cast<CSegmentSuggestions*>(segment);
    return voice ? &voice->files : nullptr;
}

void CDlgSegmentSuggestions::setSegment(CSegment* segment) {
    auto* voice = dynamic_cast<CSegmentSuggestions*>(segment);
    CDlgPropertiesFileList::setSegment(voice);
    fillFileList();
    if (voice)
        orderList().setCurSel(voice->order);
    bindRows({{&m_gap, voice ? &voice->gap : nullptr}}, voice != nullptr);
    // The watch runs only while there is a Gap to watch, so that an idle panel never keeps
    // a loop waiting for timers busy.
    if (voice) {
        // The starting value is taken before the timer runs, so binding a segment does not count
        // as an edit of its gap.
        m_lastGap = voice->gap.getValue();
        // Setting a timer whose id is already in use on this window replaces it, so going from one
        // voice segment to another leaves a single watch.
        SetTimer(kGapWatchTimer, kGapWatchMs, nullptr);
    } else {
        KillTimer(kGapWatchTimer);
    }
    // Comes after the binding, so that a segment chosen during playback gets its gap row locked as
    // well.
    changePlayState();
}

void CDlgSegmentSuggestions::changePlayState() {
    CDlgPropertiesFileList::changePlayState();
    if (segment())
        m_gap.updateMode(isPlaying() ? CUiProperty::kLocked : 0);
}

std::string CDlgSegmentSuggestions::getSelectedFile() const {
    const std::vector<CFileListEntry>* entries = files();
    // The row number is used as an index into the entries, so the list must keep their order. No
    // selection, no segment or a row past the end gives an empty string.
    const int row = fileList().getSelection();
    if (!entries || row < 0 || row >= static_cast<int>(entries->size()))
        return {};
    const CFileListEntry& entry = (*entries)[static_cast<std::size_t>(row)];
    return makeLibraryAbsolute(entry.path, entry.libraryRelative);
}

void CDlgSegmentSuggestions::orderChosen(int position) {
    // Needs a bound voice segment, as the cast is unchecked. The order is stored before the
    // refreshes, which then work on the new state.
    static_cast<CSegmentSuggestions*>(segment())->order = position;
    updateSegmentFileInfo();
    changePlayState();
}

void CDlgSegmentSuggestions::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kGapWatchTimer) {
        // The row only reports an edit; the length follows here.
        auto* voice = dynamic_cast<CSegmentSuggestions*>(segment());
        // While the panel is hidden or the session plays, the last seen gap is left alone too, so
        // a change made meanwhile is noticed on the first tick after that.
        if (voice && IsWindowVisible() && !isPlaying()) {
            const double gap = voice->gap.getValue();
            if (gap != m_lastGap)
                updateSegmentFileInfo();
            // A gap going from 5 to 8 refreshes the information on one tick; the next one compares
            // 8 with 8 and does nothing.
            m_lastGap = gap;
        }
    }
    // The base gets each tick, the gap watch included, so that timers of its own keep working.
    CDlgPropertiesFileList::OnTimer(nIDEvent);
}

void CDlgSegmentSuggestions::OnSize(UINT nType, int cx, int cy) {
    CDlgPropertiesFileList::OnSize(nType, cx, cy);
    if (!m_gap.m_hWnd || cx == 0)
        return;
    const int m = margin();
    const CRect gapRect = childRect(m_gap);
    // This first move only sets the width, because the label width read next depends on it. The
    // row gets its final top further down, once the order list has its place.
    m_gap.MoveWindow(m, gapRect.top, cx - 2 * m, gapRect.Height());
    const int c = m_gap.getLabelWidth() + m;
    const CRect orderRect = childRect(orderList());
    // With cy 200, a margin of 10, a scale of 1, a list 20 high and a row 24 high, the order list
    // spans 166 to 186 and the gap row 135 to 159; the files and buttons end at 115.
    const int orderBottom = cy - m - 4;
    const int orderTop = orderBottom - orderRect.Height();
    orderList().MoveWindow(c, orderTop, cx - m - c, orderRect.Height());
    const CRect labelRect = childRect(m_orderLabel);
    m_orderLabel.MoveWindow(m, orderTop, labelRect.right - m, orderRect.Height());
    const int gapBottom = orderTop - m + static_cast<int>(3 * g_dpiScale);
    m_gap.MoveWindow(m, gapBottom - gapRect.Height(), cx - 2 * m, gapRect.Height());
    placeButtonsAndList(cx, gapBottom - gapRect.Height() - 2 * m);
}
