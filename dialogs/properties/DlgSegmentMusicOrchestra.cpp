/*
 * Edits the set of instruments a music segment is composed with and sounds an instrument when its
 * row is selected. The catalogue built in the constructor ties everything together: rows in both
 * lists carry a catalogue index as item data, and the segment stores the same indices. Add, remove
 * and clear change the list of selected instruments and copy it to the segment, while create fills
 * the segment and rebuilds the list from it. Edits then mark the session changed and ask the
 * parent panel to recompose. The preview synthesizer is opened for a shown music segment while the
 * session is not playing, and closed for playback.
 */
#include "dialogs/properties/DlgSegmentMusicOrchestra.h"

#include "core/base/Random.h"
#include "core/model/SegmentMusic.h"
#include "platform/window/MessagePayload.h"
#include "res/MusicDialogTemplates.h"
#include "ui/Theme.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// Not the base panel's file-preview timers.
constexpr UINT_PTR kNoteTimer = 2;
// How long a previewed instrument is held, in milliseconds, unless another selection or a change
// of state ends it sooner.
constexpr UINT kNoteMs = 2000;
constexpr const char* kCaption = "Music Settings";
constexpr const char* kDetails = "Please conatact us.";
// The position in this list is stored as drumKit, and the position in the next one as
// positionMode, so the order of both is part of the data.
constexpr const char* kDrumKits[] = {"Standard drum kit",   "Room drum kit", "Power drum kit",
                                     "Electronic drum kit", "Jazz drum kit", "Brush drum kit",
                                     "Orchestral drum kit"};
constexpr const char* kPositions[] = {"Fixed position", "Moving position", "Random position"};

const char* failureText(CMidiPreview::OpenResult result) {
    switch (result) {
    case CMidiPreview::OpenResult::StreamFailed:
        return "Failed to start the MIDI playback.";
    case CMidiPreview::OpenResult::FontLoadFailed:
        return "Failed to initialize the ORVEN soundfont.";
    case CMidiPreview::OpenResult::FontSetFailed:
        return "Failed to set the ORVEN soundfont.";
    // Listed without a default so that the switch names every result it handles; openPreview
    // returns before asking for the text of a success.
    case CMidiPreview::OpenResult::Opened:
        break;
    }
    return "";
}

// Turns a random number from 0 to 1 into a count from 2 to 5; the integer division drops the half.
// For 0 it gives 4 / 2 = 2, for 0.5 it gives 7 / 2 = 3, and for 0.95 it rounds 9.7 to 10 and gives
// 5. The result 5 needs a number of about 0.92 or more, so it is the rarest.
int countOf(double r) {
    return static_cast<int>(std::round(4 + 6 * r)) / 2;
}

} // namespace

CDlgSegmentMusicOrchestra::CDlgSegmentMusicOrchestra()
    : CDlgSegmentMusicOrchestra(platform::midi::createSynthRenderer) {}

// The caller supplies the renderer factory of the preview; the default constructor passes the
// platform's synthesizer.
CDlgSegmentMusicOrchestra::CDlgSegmentMusicOrchestra(CMidiSynth::RendererFactory previewRenderer)
    : CDlgPropertiesBase(IDD_SEGMENT_MUSIC_ORCHESTRA), m_preview(std::move(previewRenderer)) {
    mapHandler<WM_DESTROY>(&CDlgSegmentMusicOrchestra::OnDestroy);
    mapHandler<WM_SIZE>(&CDlgSegmentMusicOrchestra::OnSize);
    mapHandler<WM_TIMER>(&CDlgSegmentMusicOrchestra::OnTimer);
    registerMusicDialogTemplates();
    // A table: the lists never wait for a synthesizer.
    buildInstrumentCatalogue(m_catalogue);
    mapMessage(UWM_LIST_SELCHANGE, &CDlgSegmentMusicOrchestra::onListSelChange);
    mapMessage(UWM_LIST_DBLCLK, &CDlgSegmentMusicOrchestra::onListDblClk);
    mapCommand(IDC_ORCHESTRA_ADD, [this] { add(); });
    mapCommand(IDC_ORCHESTRA_REMOVE, [this] { remove(); });
    mapCommand(IDC_ORCHESTRA_CLEAR, [this] { clear(); });
    mapCommand(IDC_ORCHESTRA_CREATE, [this] { create(); });
    mapNotify(IDC_ORCHESTRA_GROUP, CBN_SELCHANGE, [this] {
        if (!m_filling && m_group.GetCurSel() >= 0)
            showGroup(m_group.GetCurSel());
    });
    // One handler serves both droplists, with a member pointer naming the field to write. The list
    // is captured by reference, which holds because both lists are members of this page, and the
    // pointer is copied because it is a parameter.
    const auto choiceList = [this](int id, CUiControlDroplist& list, int CSegmentMusic::*choice) {
        mapNotify(static_cast<UINT>(id), CBN_SELCHANGE, [this, &list, choice] {
            CSegmentMusic* piece = music();
            if (m_filling || !piece || list.GetCurSel() < 0)
                return;
            piece->*choice = list.GetCurSel();
            edited();
        });
    };
    choiceList(IDC_ORCHESTRA_DRUM_KIT, m_drumKit, &CSegmentMusic::drumKit);
    choiceList(IDC_ORCHESTRA_POSITION, m_position, &CSegmentMusic::positionMode);
}

CDlgSegmentMusicOrchestra::~CDlgSegmentMusicOrchestra() = default;

void CDlgSegmentMusicOrchestra::DoDataExchange(CDataExchange* pDX) {
    CDlgPropertiesBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ORCHESTRA_GROUP, m_group);
    DDX_Control(pDX, IDC_ORCHESTRA_ALL_LABEL, m_allLabel);
    DDX_Control(pDX, IDC_ORCHESTRA_SELECTED_LABEL, m_selectedLabel);
    DDX_Control(pDX, IDC_ORCHESTRA_ADD, m_add);
    DDX_Control(pDX, IDC_ORCHESTRA_REMOVE, m_remove);
    DDX_Control(pDX, IDC_ORCHESTRA_CLEAR, m_clear);
    DDX_Control(pDX, IDC_ORCHESTRA_CREATE, m_create);
    DDX_Control(pDX, IDC_ORCHESTRA_DRUM_KIT, m_drumKit);
    DDX_Control(pDX, IDC_ORCHESTRA_POSITION, m_position);
}

BOOL CDlgSegmentMusicOrchestra::OnInitDialog() {
    CDlgPropertiesBase::OnInitDialog();
    for (CUiControlLabel* label : {&m_allLabel, &m_selectedLabel})
        label->setText(label->GetWindowTextString());
    for (CUiControlButtonText* button : {&m_add, &m_remove, &m_clear, &m_create})
        button->setText(button->GetWindowTextString());
    for (CUiControlDroplist* list : {&m_group, &m_drumKit, &m_position})
        list->SetItemHeight(-1, static_cast<UINT>(scaledPixels(24)));
    for (int group = 0; group < kInstrumentGroupCount; ++group)
        m_group.AddString(getInstrumentGroupName(group));
    for (const char* kit : kDrumKits)
        m_drumKit.AddString(kit);
    for (const char* position : kPositions)
        m_position.AddString(position);
    // The template holds only placeholders for the two lists; the real controls are created over
    // their rectangles.
    const auto rectOf = [this](int placeholder) { return childRect(*GetDlgItem(placeholder)); };
    m_all.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rectOf(IDC_ORCHESTRA_ALL_PLACE), this,
                 IDC_ORCHESTRA_ALL);
    m_selected.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rectOf(IDC_ORCHESTRA_SELECTED_PLACE),
                      this, IDC_ORCHESTRA_SELECTED);
    showGroup(0);
    return TRUE;
}

void CDlgSegmentMusicOrchestra::OnDestroy() {
    // The note ends while the preview is still open, and its timer is killed while the window
    // still exists.
    releaseNote();
    m_preview.close();
    CDlgPropertiesBase::OnDestroy();
}

CSegmentMusic* CDlgSegmentMusicOrchestra::music() const {
    return dynamic_cast<CSegmentMusic*>(segment());
}

void CDlgSegmentMusicOrchestra::setSegment(CSegment* segment) {
    auto* piece = dynamic_cast<CSegmentMusic*>(segment);
    // A note started for the former segment must not sound on under the new one.
    releaseNote();
    CDlgPropertiesBase::setSegment(piece);
    // Stays set until both droplists and both instrument lists are filled, so that the selection
    // handlers do not write back to the segment.
    m_filling = true;
    if (piece) {
        m_drumKit.setCurSel(piece->drumKit);
        m_position.setCurSel(piece->positionMode);
        if (isPlaying())
            m_preview.close();
        else
            openPreview();
    } else {
        m_preview.close(); // no silent stream runs while no music segment is shown
    }
    // Whatever became of the preview: rows of another segment must not stay.
    showGroup(std::max(m_group.GetCurSel(), 0));
    fillSelected();
    m_filling = false;
}

// The base version is not called, so its lock on the controls during playback is not applied and
// the instruments stay editable.
void CDlgSegmentMusicOrchestra::changePlayState() {
    if (!music())
        return;
    if (isPlaying()) {
        releaseNote();
        m_preview.close();
    } else if (!m_preview.isOpen()) {
        openPreview();
    }
}

void CDlgSegmentMusicOrchestra::openPreview() {
    const CMidiPreview::OpenResult result = m_preview.open();
    if (result == CMidiPreview::OpenResult::Opened || m_previewFailureTold)
        return;
    // The failure is reported once for the life of this page. Later calls still try to open the
    // preview but fail without a message.
    m_previewFailureTold = true;
    uiMessageBox(kCaption, failureText(result), kDetails, exclamation, UiMessageOk);
}

// The group must be a valid bit number, which is why setSegment turns a missing selection, -1,
// into 0.
void CDlgSegmentMusicOrchestra::showGroup(int group) {
    m_group.setCurSel(group);
    m_all.removeAll();
    for (std::size_t i = 0; i < m_catalogue.size(); ++i) {
        // An instrument can be in several groups, one bit for each. With groups equal to 9, bits 0
        // and 3 are set, so it is listed under groups 0 and 3.
        if ((m_catalogue[i].groups & (1 << group)) == 0)
            continue;
        const int row = m_all.addItem(m_catalogue[i].name);
        // A row number says nothing about the instrument once a group is filtered: entries 4 and 9
        // of the catalogue may be rows 0 and 1. The other methods therefore read the index from
        // the item data.
        m_all.setItemData(row, static_cast<int>(i));
    }
}

void CDlgSegmentMusicOrchestra::fillSelected() {
    m_selected.removeAll();
    CSegmentMusic* piece = music();
    if (!piece)
        return;
    for (const std::int32_t index : piece->composition.params.instrumentSet) {
        // An index outside the catalogue gets no row. It stays in the segment until the next edit
        // writes the list back without it.
        if (index < 0 || static_cast<std::size_t>(index) >= m_catalogue.size())
            continue;
        const int row = m_selected.addItem(m_catalogue[static_cast<std::size_t>(index)].name);
        m_selected.setItemData(row, index);
    }
}

void CDlgSegmentMusicOrchestra::storeSelected() {
    // The callers have checked that there is a piece. The whole set is rewritten in the order of
    // the rows.
    std::vector<std::int32_t>& set = music()->composition.params.instrumentSet;
    set.clear();
    for (int row = 0; row < m_selected.getCount(); ++row)
        set.push_back(m_selected.getItemData(row));
}

void CDlgSegmentMusicOrchestra::edited() {
    setModified();
    // The message is handled before SendMessage returns, so the callers update the instrument set
    // first. The 1 asks for a new piece.
    if (CWnd* panel = GetParent())
        panel->SendMessage(UWM_MUSIC_PARAMS_CHANGED, 1);
}

void CDlgSegmentMusicOrchestra::add() {
    const int row = m_all.getSelection();
    if (!music() || row < 0)
        return;
    const int index = m_all.getItemData(row);
    for (int i = 0; i < m_selected.getCount(); ++i) {
        // An instrument is entered once at most; a second attempt ends here without marking the
        // session changed.
        if (m_selected.getItemData(i) == index)
            return;
    }
    std::string name;
    m_all.getItemText(row, name);
    const int added = m_selected.addItem(name);
    m_selected.setItemData(added, index);
    m_selected.setSelection(added);
    storeSelected();
    edited();
}

void CDlgSegmentMusicOrchestra::remove() {
    const int row = m_selected.getSelection();
    if (!music() || row < 0)
        return;
    m_selected.removeItem(row);
    // The selection moves to the row that took the removed one's place, or to the new last row.
    // Removing row 2 of three selects min(2, 1) = 1, and removing the only row gives -1, no
    // selection.
    m_selected.setSelection(std::min(row, m_selected.getCount() - 1));
    storeSelected();
    edited();
}

void CDlgSegmentMusicOrchestra::clear() {
    if (!music())
        return;
    m_selected.removeAll();
    storeSelected();
    edited();
}

void CDlgSegmentMusicOrchestra::create() {
    CSegmentMusic* piece = music();
    if (!piece)
        return;
    // The two counts are drawn separately, so they may differ.
    const int decaying = countOf(getRandom01());
    const int sustained = countOf(getRandom01());
    // The picked set goes straight into the segment, so the list is rebuilt from it and
    // storeSelected is not needed.
    pickInstrumentSet(m_catalogue, decaying, sustained, piece->composition.params.instrumentSet);
    fillSelected();
    edited();
}

// May be called when nothing sounds: killing a timer that is not running has no effect, and
// m_sounding keeps the preview from being asked to release a note it does not hold.
void CDlgSegmentMusicOrchestra::releaseNote() {
    KillTimer(kNoteTimer);
    if (m_sounding)
        m_preview.release();
    m_sounding = false;
}

LRESULT CDlgSegmentMusicOrchestra::onListSelChange(WPARAM, LPARAM list) {
    auto* control = platform::window::borrowedPayload<CUiControlList>(list);
    if (control != &m_all && control != &m_selected)
        return 0;
    // Done before the tests below, so that the previous note ends even when the new selection
    // cannot be played.
    releaseNote();
    const int row = control->getSelection();
    if (row < 0 || isPlaying() || !m_preview.isOpen())
        return 0;
    const int index = control->getItemData(row);
    if (index < 0 || static_cast<std::size_t>(index) >= m_catalogue.size())
        return 0;
    m_preview.sound(index, m_catalogue[static_cast<std::size_t>(index)].volume);
    // The timer ends the note even if the user does nothing more.
    SetTimer(kNoteTimer, kNoteMs, nullptr);
    m_sounding = true;
    return 0;
}

LRESULT CDlgSegmentMusicOrchestra::onListDblClk(WPARAM list, LPARAM) {
    if (platform::window::borrowedPayload<CUiControlList>(list) == &m_all)
        add();
    return 0;
}

void CDlgSegmentMusicOrchestra::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kNoteTimer) {
        releaseNote();
        return;
    }
    CDlgPropertiesBase::OnTimer(nIDEvent);
}

void CDlgSegmentMusicOrchestra::OnSize(UINT nType, int cx, int cy) {
    CDlgPropertiesBase::OnSize(nType, cx, cy);
    // The list of selected instruments is created last, so its handle shows that both lists exist.
    if (!m_selected.m_hWnd || cx == 0)
        return;
    // Two columns of equal width; the lists take the height the rest leaves.
    const CRect group = childRect(m_group);
    const int a = group.left;
    // Two columns share the width with three margins. With cx 330 and a margin of 10, each is 150
    // wide; they start at 10 and 170, and the second ends at 320.
    const int half = (cx - 3 * a) / 2;
    m_group.MoveWindow(a, group.top, cx - 2 * a, group.Height());
    // These rectangles are read before the lists and buttons move, because the distances between
    // them are taken from the current layout and carried over to the new one.
    const CRect buttons = childRect(m_add);
    const CRect kit = childRect(m_drumKit);
    const CRect list = childRect(m_all);
    const int bottomBand = kit.bottom - buttons.top;
    // The lists keep room for at least three rows, even when the pane is too low for the controls
    // beneath them.
    const int listBottom = std::max(list.top + m_all.getRowHeight() * 3, cy - bottomBand - a);
    const int gap = buttons.top - list.bottom;
    for (auto [column, listWnd, label] :
         {std::tuple<int, CWnd*, CWnd*>{0, &m_all, &m_allLabel},
          std::tuple<int, CWnd*, CWnd*>{1, &m_selected, &m_selectedLabel}}) {
        const int x = a + column * (half + a);
        const CRect labelRect = childRect(*label);
        label->MoveWindow(x, labelRect.top, half, labelRect.Height());
        listWnd->MoveWindow(x, list.top, half, listBottom - list.top);
    }
    const int buttonsTop = listBottom + gap;
    // Four buttons and five margins fill the width: with cx 330 and a margin of 10 each button is
    // 70 wide, and they start at 10, 90, 170 and 250.
    const int buttonWidth = (cx - 5 * a) / 4;
    int x = a;
    for (CWnd* button : {static_cast<CWnd*>(&m_add), static_cast<CWnd*>(&m_remove),
                         static_cast<CWnd*>(&m_clear), static_cast<CWnd*>(&m_create)}) {
        button->MoveWindow(x, buttonsTop, buttonWidth, buttons.Height());
        x += buttonWidth + a;
    }
    // Keeps the vertical distance that the droplists had from the buttons before the move.
    const int kitTop = buttonsTop + (kit.top - buttons.top);
    m_drumKit.MoveWindow(a, kitTop, half, kit.Height());
    m_position.MoveWindow(a + half + a, kitTop, half, kit.Height());
}
