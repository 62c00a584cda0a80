/*
 * Hosts three child pages under a Compose button and a tab strip, and turns their edits into
 * delayed recompositions of the segment's piece. A page sends UWM_MUSIC_PARAMS_CHANGED, which
 * records the segment and restarts a timer. When the timer fires or another segment is set, the
 * recorded segment is looked up again in the document and its music is generated anew. If the
 * session was playing, it is stopped before that and started again afterwards. Compose does the
 * same at once and also starts playback when the session was silent.
 */
#include "dialogs/properties/DlgSegmentMusic.h"

#include "core/model/OrvenDoc.h"
#include "core/model/SegmentMusic.h"
#include "res/MusicDialogTemplates.h"
#include "ui/UiMessages.h"

#include <array>

namespace {
// Not the base panel's file-preview timers.
constexpr UINT_PTR kRecomposeTimer = 2;
// These values index the page arrays and follow the order in which OnInitDialog adds the tabs, so
// all three orders must change together.
enum Tab { kOrchestra = 0, kComposition = 1, kPerformance = 2 };
} // namespace

CDlgSegmentMusic::CDlgSegmentMusic() : CDlgPropertiesBase(IDD_SEGMENT_MUSIC) {
    mapHandler<WM_SIZE>(&CDlgSegmentMusic::OnSize);
    mapHandler<WM_TIMER>(&CDlgSegmentMusic::OnTimer);
    // The page templates must be registered before OnInitDialog creates the pages from their ids.
    registerMusicDialogTemplates();
    mapMessage(UWM_MUSIC_PARAMS_CHANGED, &CDlgSegmentMusic::onParamsChanged);
    mapMessage(UWM_TAB_SELECTED, &CDlgSegmentMusic::onTabSelected);
    mapCommand(IDC_MUSIC_COMPOSE, [this] { compose(); });
}

void CDlgSegmentMusic::DoDataExchange(CDataExchange* pDX) {
    CDlgPropertiesBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MUSIC_COMPOSE, m_compose);
    DDX_Control(pDX, IDC_MUSIC_SEPARATOR, m_separator);
}

BOOL CDlgSegmentMusic::OnInitDialog() {
    CDlgPropertiesBase::OnInitDialog();
    m_compose.setText(m_compose.GetWindowTextString());
    m_tabs.Create(nullptr, "", WS_CHILD | WS_VISIBLE, childRect(*GetDlgItem(IDC_MUSIC_TABS_PLACE)),
                  this, IDC_MUSIC_TABS);
    for (const char* tab : {" Orchestra ", " Composition ", " Performance "})
        m_tabs.addTab(tab);
    m_orchestra.Create(IDD_SEGMENT_MUSIC_ORCHESTRA, this);
    m_composition.Create(IDD_SEGMENT_MUSIC_COMPOSITION, this);
    // Created last, so its window handle tells setSegment, showFirstTab and OnSize that the tab
    // strip and the other pages exist too.
    m_performance.Create(IDD_SEGMENT_MUSIC_PERFORMANCE, this);
    showTab(kOrchestra);
    return TRUE;
}

void CDlgSegmentMusic::setDocument(COrvenDoc* doc) {
    // A waiting recomposition belongs to the former session's segment.
    dropPendingRecompose();
    CDlgPropertiesBase::setDocument(doc);
    for (CDlgPropertiesBase* page :
         std::array<CDlgPropertiesBase*, 3>{&m_orchestra, &m_composition, &m_performance})
        page->setDocument(doc);
}

void CDlgSegmentMusic::setSegment(CSegment* segment) {
    // Settled before the panel switches, so that the edit does not wait on while another segment
    // is shown.
    runPendingRecompose();
    auto* music = dynamic_cast<CSegmentMusic*>(segment);
    // A segment of another type becomes null here, so the base and the pages get a music segment
    // or nothing.
    CDlgPropertiesBase::setSegment(music);
    if (!m_performance.m_hWnd)
        return;
    for (CDlgPropertiesBase* page :
         std::array<CDlgPropertiesBase*, 3>{&m_orchestra, &m_composition, &m_performance})
        page->setSegment(music);
    // Comes after the pages have their segment, because the orchestra page's changePlayState does
    // nothing without one.
    changePlayState();
}

void CDlgSegmentMusic::changePlayState() {
    CDlgPropertiesBase::changePlayState();
    if (!segment())
        return;
    // The base locks every child while playing; these stay live.
    for (CWnd* live :
         std::array<CWnd*, 5>{&m_compose, &m_tabs, &m_orchestra, &m_composition, &m_performance})
        live->EnableWindow(TRUE);
    for (CDlgPropertiesBase* page :
         std::array<CDlgPropertiesBase*, 3>{&m_orchestra, &m_composition, &m_performance})
        page->changePlayState();
}

void CDlgSegmentMusic::showFirstTab() {
    if (!m_performance.m_hWnd)
        return;
    showTab(kOrchestra);
    m_orchestra.showGroup(0);
}

void CDlgSegmentMusic::showTab(int tab) {
    m_tabs.setCurrentTab(tab);
    const std::array<CDlgPropertiesBase*, 3> pages = {&m_orchestra, &m_composition, &m_performance};
    // Hiding all pages first means that a tab number outside 0 to 2 leaves none of them visible.
    for (CDlgPropertiesBase* page : pages)
        page->ShowWindow(SW_HIDE);
    if (tab >= 0 && tab < static_cast<int>(pages.size()))
        pages[static_cast<std::size_t>(tab)]->ShowWindow(SW_SHOW);
}

LRESULT CDlgSegmentMusic::onTabSelected(WPARAM tab, LPARAM) {
    showTab(static_cast<int>(tab));
    return 0;
}

LRESULT CDlgSegmentMusic::onParamsChanged(WPARAM recompose, LPARAM) {
    if (!segment())
        return 0;
    // Each edit restarts the wait: with edits at 0 and 300 ms the work runs at about 800 ms, once
    // for both.
    KillTimer(kRecomposeTimer);
    m_recompose = recompose != 0;
    m_pending = segment();
    m_pendingSerial = segment()->serialNumber();
    SetTimer(kRecomposeTimer, kRecomposeMs, nullptr);
    return 0;
}

void CDlgSegmentMusic::dropPendingRecompose() {
    KillTimer(kRecomposeTimer);
    m_pending = nullptr;
    m_pendingSerial = 0;
}

void CDlgSegmentMusic::runPendingRecompose() {
    // Copied first because dropPendingRecompose clears the fields. Dropping before the work keeps
    // a message handled meanwhile from starting the same recomposition twice.
    const CSegment* pending = m_pending;
    const std::uint64_t serial = m_pendingSerial;
    const bool recomposeAsked = m_recompose;
    dropPendingRecompose();
    if (!pending || !document())
        return;
    // The remembered pointer is not dereferenced here; it serves only as a search key together
    // with the serial number.
    auto* music = dynamic_cast<CSegmentMusic*>(document()->tracks.findSegment(pending, serial));
    if (!music)
        return; // deleted, or the session was replaced
    if (recomposeAsked)
        recompose(*music);
    else if (isPlaying())
        sendToView(UWM_PLAY);
}

void CDlgSegmentMusic::recompose(CSegmentMusic& music) {
    // Read before UWM_STOP is sent, since stopping can change the answer.
    const bool playing = isPlaying();
    // The mixer must not read a piece that is being rebuilt.
    if (playing)
        sendToView(UWM_STOP);
    music.generateMusic();
    setModified();
    if (playing)
        sendToView(UWM_PLAY);
}

void CDlgSegmentMusic::compose() {
    auto* music = dynamic_cast<CSegmentMusic*>(segment());
    if (!music)
        return;
    // This composes what a waiting recomposition would have.
    dropPendingRecompose();
    const bool playing = isPlaying();
    recompose(*music);
    // If the session was playing, recompose has already sent UWM_PLAY, so one play message goes
    // out in either case.
    if (!playing)
        sendToView(UWM_PLAY);
}

void CDlgSegmentMusic::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kRecomposeTimer) {
        runPendingRecompose();
        return;
    }
    CDlgPropertiesBase::OnTimer(nIDEvent);
}

void CDlgSegmentMusic::OnSize(UINT nType, int cx, int cy) {
    CDlgPropertiesBase::OnSize(nType, cx, cy);
    if (!m_performance.m_hWnd || cx == 0)
        return;
    const CRect separator = childRect(m_separator);
    m_separator.MoveWindow(0, separator.top, cx, separator.Height());
    // The strip at its own height, a quarter of that height above the bottom edge.
    const int tabsHeight = childRect(m_tabs).Height();
    // With cy 400 and a strip 24 high, the strip starts at 400 - 24 - 6 = 370. Below a separator
    // ending at 40, the pages then get 330; in a pane too low for them their height is held at 0.
    const int tabsTop = cy - tabsHeight - tabsHeight / 4;
    m_tabs.MoveWindow(0, tabsTop, cx, tabsHeight);
    const int pagesTop = separator.bottom;
    for (CDlgPropertiesBase* page :
         std::array<CDlgPropertiesBase*, 3>{&m_orchestra, &m_composition, &m_performance})
        page->MoveWindow(0, pagesTop, cx, std::max(tabsTop - pagesTop, 0));
}
