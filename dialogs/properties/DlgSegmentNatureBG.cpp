/*
 * Shows a nature segment's sound files, their order and two property rows, and writes edits into
 * the bound segment. The constructor registers the dialog template, OnInitDialog adds the rows,
 * and setSegment fills the list and binds the rows. Playback locks both rows. OnSize lays the
 * panel out from the bottom edge upwards and leaves the rest to the file list.
 */
#include "dialogs/properties/DlgSegmentNatureBG.h"

#include "core/model/SegmentNatureBG.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"

namespace {

constexpr int kChangeFrameId = 1074;
constexpr int kTransitionFrameId = 1075;
constexpr double kLabelFraction = 0.34;

void registerNatureTemplate() {
    platform::window::registerOnce([] {
        using P = CDlgPropertiesFileList;
        platform::window::DialogTemplate dialog;
        dialog.style = WS_CHILD;
        dialog.cx = 169;
        dialog.cy = 198;
        const DWORD shown = WS_CHILD | WS_VISIBLE;
        const DWORD button = shown | WS_TABSTOP | BS_PUSHBUTTON;
        const DWORD list =
            shown | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
        dialog.items = {
            {"FileList", "List", P::kListId, shown | WS_TABSTOP, 6, 8, 153, 35},
            {"Button", "Add", P::kAddId, button, 6, 90, 38, 15},
            {"Button", "Remove", P::kRemoveId, button, 42, 90, 38, 15},
            {"Button", "Up", P::kUpId, button, 78, 90, 38, 14},
            {"Button", "Down", P::kDownId, button, 107, 90, 38, 15},
            {"Button", "Play", P::kPlayId, button, 128, 90, 38, 15},
            {"Static", "List order", P::kOrderLabelId, shown, 6, 117, 61, 13},
            {"ComboBox", "", P::kOrderListId, list, 74, 117, 85, 16},
            {"Static", "", kChangeFrameId, WS_CHILD, 6, 135, 153, 21},
            {"Static", "", kTransitionFrameId, WS_CHILD, 6, 157, 153, 21},
        };
        platform::window::registerDialogTemplate(kDlgSegmentNatureBGTemplate, dialog);
    });
}

} // namespace

CDlgSegmentNatureBG::CDlgSegmentNatureBG()
    : CDlgPropertiesFileList(
          kDlgSegmentNatureBGTemplate,
          {"FolderNature", {"Order list of sounds", "Random list of sounds"}, 1}) {
    mapHandler<WM_SIZE>(&CDlgSegmentNatureBG::OnSize);
    registerNatureTemplate();
}

BOOL CDlgSegmentNatureBG::OnInitDialog() {
    CDlgPropertiesFileList::OnInitDialog();
    createRow(m_change, kChangeFrameId, kChangeId, kLabelFraction, false);
    createRow(m_transition, kTransitionFrameId, kTransitionId, kLabelFraction, false);
    return TRUE;
}

std::vector<CFileListEntry>* CDlgSegmentNatureBG::filesOf(CSegment* segment) const {
    auto* nature = dynamic_cast<CSegmentNatureBG*>(segment);
    return nature ? &nature->files : nullptr;
}

void CDlgSegmentNatureBG::setSegment(CSegment* segment) {
    // A segment of another kind becomes null here, so the base, the rows and filesOf agree that
    // nothing is bound.
    auto* nature = dynamic_cast<CSegmentNatureBG*>(segment);
    CDlgPropertiesFileList::setSegment(nature);
    fillFileList();
    bindRows({{&m_change, nature ? &nature->change : nullptr},
              {&m_transition, nature ? &nature->transition : nullptr}},
             nature != nullptr);
    // The positions follow the two order texts given in the constructor: 0 is the ordered list, 1
    // the random one.
    if (nature)
        orderList().setCurSel(nature->shuffle ? 1 : 0);
}

void CDlgSegmentNatureBG::changePlayState() {
    CDlgPropertiesFileList::changePlayState();
    if (!segment())
        return;
    const int lock = isPlaying() ? CUiProperty::kLocked : 0;
    m_change.updateMode(lock);
    m_transition.updateMode(lock);
}

void CDlgSegmentNatureBG::orderChosen(int position) {
    // The cast is unchecked and relies on setSegment, which hands the base nothing but nature
    // segments; one must be bound when this runs.
    static_cast<CSegmentNatureBG*>(segment())->shuffle = position == 1;
}

void CDlgSegmentNatureBG::OnSize(UINT nType, int cx, int cy) {
    CDlgPropertiesFileList::OnSize(nType, cx, cy);
    // Sizing may start before OnInitDialog has made the rows; the transition row is made last, so
    // its window stands for both.
    if (!m_transition.m_hWnd || cx == 0)
        return;
    const int m = margin();
    const int rowHeight = childRect(m_transition).Height();
    // With cy 300, a margin of 10, rows 24 high and a list 20 high, the transition row starts at
    // 266, the change row at 242 and the order list at 216; the file list and its buttons get the
    // space down to 186.
    const int transitionTop = cy - m - rowHeight;
    m_transition.MoveWindow(m, transitionTop, cx - 2 * m, rowHeight);
    const int changeTop = transitionTop - childRect(m_change).Height();
    m_change.MoveWindow(m, changeTop, cx - 2 * m, rowHeight);
    // Read after the row has been moved, because the label width follows the row's width. It lines
    // the order list up with the row's value column.
    const int c = m_change.getLabelWidth() + m;
    const int orderHeight = childRect(orderList()).Height();
    const int orderTop = changeTop - m / 2 - 1 - orderHeight;
    orderList().MoveWindow(c, orderTop, cx - m - c, orderHeight);
    const CRect labelRect = childRect(m_orderLabel);
    // A width of right minus m keeps the label's right edge where it was.
    m_orderLabel.MoveWindow(m, orderTop, labelRect.right - m, orderHeight);
    placeButtonsAndList(cx, orderTop - 3 * m);
}
