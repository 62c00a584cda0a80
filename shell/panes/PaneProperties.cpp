/*
 * Owns the property panels as child dialogs and decides which of them shows. OnCreate makes one
 * panel per track kind and the shared ones, and showSegment hands them a segment and shows the
 * header with the current tab's panel. Selecting a tab stores it and runs showSegment again, so
 * the choice of panel is made in one place. A panel may be absent, so the methods test for null
 * before they use one.
 */
#include "shell/panes/PaneProperties.h"

#include "core/base/Folders.h"
#include "core/base/Registry.h"
#include "dialogs/properties/DlgSegmentMusic.h"
#include "platform/window/MessagePayload.h"
#include "shell/document/SessionDocument.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"

#include <algorithm>

namespace {

// The tallest that a panel filling the pane grows, at 96 pixels per inch.
constexpr int kFillHeightLimit = 400;

std::string helpTopicOf(int kind) {
    std::string name = getTrackTypeName(kind);
    std::erase(name, ' ');
    return name;
}

} // namespace

// Only the makers are stored here; the dialogs need this window as their parent and are made in
// OnCreate.
CPaneProperties::CPaneProperties(CPropertyPanels panels) : m_makers(std::move(panels)) {
    mapHandler<WM_CREATE>(&CPaneProperties::OnCreate);
    mapHandler<WM_SIZE>(&CPaneProperties::OnSize);
    mapHandler<WM_PAINT>(&CPaneProperties::OnPaint);
    mapMessage(UWM_TAB_SELECTED, &CPaneProperties::onTabSelected);
    mapMessage(UWM_RESET_LIBRARY_FOLDER, &CPaneProperties::onResetLibraryFolder);
}

CPaneProperties::~CPaneProperties() = default;

void CPaneProperties::setDocument(CSessionDocument* document) {
    // The panels get the session inside the document, or null when there is no document.
    CAppPane::setDocument(document);
    for (CDlgPropertiesBase* panel : panels())
        panel->setDocument(document ? &document->session : nullptr);
}

// Collects the panels that exist, as pointers the caller does not own. Absent ones are removed, so
// loops over the result need no null test.
std::vector<CDlgPropertiesBase*> CPaneProperties::panels() const {
    std::vector<CDlgPropertiesBase*> all;
    for (const auto& panel : m_kinds)
        all.push_back(panel.get());
    for (CDlgPropertiesBase* panel :
         {m_brainwaves.get(), m_bilateral.get(), m_effects.get(), m_header.get()})
        all.push_back(panel);
    std::erase(all, nullptr);
    return all;
}

int CPaneProperties::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CAppPane::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Hidden child dialogs, in the order of their kinds, then the tabs and the header.
    const auto make = [this](const CPropertyPanels::Make& maker) {
        std::unique_ptr<CDlgPropertiesBase> panel = maker ? maker() : nullptr;
        // A dialog that cannot be created is dropped, and the pane goes on without it.
        if (panel && !panel->Create(0, this))
            panel.reset();
        if (panel)
            panel->ShowWindow(SW_HIDE);
        return panel;
    };
    for (int kind = 0; kind < kTrackTypeCount; ++kind)
        m_kinds[kind] = make(m_makers.kinds[kind]);
    m_brainwaves = make(m_makers.brainwaves);
    m_bilateral = make(m_makers.bilateral);
    m_effects = make(m_makers.effects);
    m_header = make(m_makers.header);
    // Lets showSegment work from now on; earlier calls return without effect.
    m_panelsMade = true;
    return 0;
}

void CPaneProperties::hideAll() {
    for (CDlgPropertiesBase* panel : panels())
        panel->ShowWindow(SW_HIDE);
}

CDlgPropertiesBase* CPaneProperties::kindPanel() const {
    // The kind is checked before it is used as an index; a kind that is not valid has no panel.
    return isValidTrackType(m_kind) ? m_kinds[m_kind].get() : nullptr;
}

// False for the current kind's panel and also for the shared ones, which keep their segment when
// the kind changes.
bool CPaneProperties::isOtherKindPanel(const CDlgPropertiesBase* panel) const {
    for (int kind = 0; kind < kTrackTypeCount; ++kind) {
        if (kind != m_kind && m_kinds[kind].get() == panel)
            return true;
    }
    return false;
}

CDlgPropertiesBase* CPaneProperties::tabPanel(int tab) const {
    switch (tab) {
    case kTabSound:
        return kindPanel();
    case kTabEffects:
        return m_effects.get();
    case kTabBrainwaves:
        return m_brainwaves.get();
    case kTabBilateral:
        return m_bilateral.get();
    default:
        return nullptr;
    }
}

// Clears the old display, hands the segment to the header, its kind's panel and the shared panels,
// then shows the one for the current tab. A null segment leaves them all hidden and without a
// segment.
void CPaneProperties::showSegment(CSegment* segment, int kind) {
    if (!m_panelsMade)
        return;
    m_segment = segment;
    m_kind = kind;
    // Comes before any panel is shown, because the panels below the header lie in the same place.
    hideAll();
    // No panel keeps rows on a segment it no longer shows: that one may be deleted next.
    for (CDlgPropertiesBase* panel : panels()) {
        if (!segment || (isOtherKindPanel(panel) && panel->segment()))
            panel->setSegment(nullptr);
    }
    if (!segment)
        return;
    if (m_header) {
        m_header->setSegment(segment);
        m_header->ShowWindow(SW_SHOW);
    }
    // Panels that are not on view get the segment too, so changePlayState reaches them with the
    // same segment.
    for (CDlgPropertiesBase* panel :
         {kindPanel(), m_effects.get(), m_brainwaves.get(), m_bilateral.get()}) {
        if (panel)
            panel->setSegment(segment);
    }
    std::string topic;
    switch (m_currentTab) {
    case kTabSound:
        topic = helpTopicOf(kind);
        break;
    case kTabEffects:
        topic = "Effects";
        break;
    case kTabBrainwaves:
        topic = "BrainwaveEntrainment";
        break;
    case kTabBilateral:
        topic = "BilateralSound";
        break;
    default:
        // For an unknown tab only the header shows, and no help topic is sent.
        return;
    }
    if (CDlgPropertiesBase* panel = tabPanel(m_currentTab))
        panel->ShowWindow(SW_SHOW);
    // An open help window follows the panel on view; a closed one stays closed.
    if (CWnd* view = GetParent())
        view->SendMessage(UWM_SHOW_HELP, platform::window::lentW(&topic), 1);
}

void CPaneProperties::resetForSession() {
    showSegment(nullptr);
    // The cast of a missing panel, or one of another type, gives null and the step is skipped.
    if (auto* music = dynamic_cast<CDlgSegmentMusic*>(m_kinds[TypeTrack::Music].get()))
        music->showFirstTab();
}

void CPaneProperties::changePlayState() {
    // The header is told even when no segment is shown; the panels below it only when there is
    // one.
    if (m_header)
        m_header->changePlayState();
    if (!m_segment)
        return;
    for (CDlgPropertiesBase* panel :
         {kindPanel(), m_brainwaves.get(), m_bilateral.get(), m_effects.get()}) {
        if (panel)
            panel->changePlayState();
    }
}

CDlgPropertiesTop* CPaneProperties::header() const {
    return dynamic_cast<CDlgPropertiesTop*>(m_header.get());
}

void CPaneProperties::refreshTimes() {
    if (CDlgPropertiesTop* top = header(); top && m_segment)
        top->refreshTimes();
}

// Asks the panel of the segment's kind, whichever tab is on view. Without a segment or a panel the
// result is empty.
std::string CPaneProperties::getSelectedFile() const {
    CDlgPropertiesBase* panel = m_segment ? kindPanel() : nullptr;
    return panel ? panel->getSelectedFile() : std::string();
}

LRESULT CPaneProperties::onTabSelected(WPARAM tab, LPARAM) {
    // Stored before showSegment, which picks the panel and the help topic by it.
    m_currentTab = static_cast<int>(tab);
    if (CDlgPropertiesTop* top = header())
        top->setCurrentTab(m_currentTab);
    showSegment(m_segment, m_kind);
    return 0;
}

LRESULT CPaneProperties::onResetLibraryFolder(WPARAM, LPARAM) {
    // The subfolder is appended directly, so the library path has to end with a separator. Kinds
    // other than Voice and Nature write nothing.
    const std::string library = getSoundLibraryFolder();
    if (m_kind == TypeTrack::Voice)
        regWriteString(RegHive::CurrentUser, "FolderVoice", library + "Suggestions/ORVEN Voice");
    else if (m_kind == TypeTrack::Nature)
        regWriteString(RegHive::CurrentUser, "FolderNature", library + "Nature");
    return 0;
}

void CPaneProperties::OnSize(UINT nType, int cx, int cy) {
    CAppPane::OnSize(nType, cx, cy);
    layoutPanels();
}

// Puts the header at the top at its own height and the other panels at one common place below it,
// as wide as the pane. Hidden panels are placed too, so a later tab change needs no layout.
void CPaneProperties::layoutPanels() {
    CRect client;
    GetClientRect(&client);
    int headerHeight = 0;
    if (m_header) {
        CRect own;
        m_header->GetClientRect(&own);
        headerHeight = own.Height();
        m_header->MoveWindow(0, 0, client.Width(), headerHeight);
    }
    // At 96 pixels per inch, a pane 700 high with a header of 60 leaves 640, which is cut to 400;
    // a pane 300 high leaves 240.
    const int free = std::min(client.Height() - headerHeight, scaledPixels(kFillHeightLimit));
    const auto place = [&](CDlgPropertiesBase* panel, bool mayFill) {
        if (!panel)
            return;
        CRect own;
        panel->GetClientRect(&own);
        // Only the kind panels may fill the height, and only if they ask for it; the shared ones
        // keep their own.
        const int height = mayFill && panel->fillsPaneHeight() ? free : own.Height();
        panel->MoveWindow(0, headerHeight, client.Width(), height);
    };
    for (auto& panel : m_kinds)
        place(panel.get(), true);
    for (CDlgPropertiesBase* panel : {m_brainwaves.get(), m_bilateral.get(), m_effects.get()})
        place(panel, false);
}

void CPaneProperties::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Fills the background for the areas that no panel covers.
    dc.FillSolidRect(&client, RGB(90, 90, 90));
}
