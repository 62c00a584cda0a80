/*
 * Shows and edits the selected segment's range, fades, Volume and Stereo, and passes button and
 * tab actions on to the view and the parent pane. Times are stored as fractions of the session
 * length but shown and typed as whole seconds, so much of the code converts between the two.
 * setSegment loads the track type, the times and the rows; refreshTimes also sets the limits that
 * later edits are held to. A committed time box runs through onValueCommitted to updateTimeFrom or
 * updateTimeUpto, which changes the segment, rewrites both boxes and notifies the view.
 */
#include "dialogs/properties/DlgPropertiesTop.h"

#include "core/model/OrvenDoc.h"
#include "core/model/Segment.h"
#include "dialogs/DlgPresets.h"
#include "dialogs/properties/NumberText.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/RegisterOnce.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kRangeId = 1036;
constexpr int kAutoFadeId = 1032;
constexpr int kFromLabelId = 1027;
constexpr int kToLabelId = 1028;
constexpr int kInLabelId = 1029;
constexpr int kOutLabelId = 1030;
constexpr int kVolumeFrameId = 1033;
constexpr int kStereoFrameId = 1034;
constexpr int kSeparatorIds[] = {1185, 1186};
constexpr int kTabsFrameId = 1018;
constexpr double kRowLabelFraction = 0.26;
constexpr const char* kRangeCaption = "Segment Range";

// The three frames without WS_VISIBLE are never seen: their rectangles only mark where
// OnInitDialog puts the Volume row, the Stereo row and the tab strip.
void registerTopTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.style = WS_CHILD;
        dialog.cx = 234;
        dialog.cy = 161;
        const DWORD shown = WS_CHILD | WS_VISIBLE;
        const DWORD button = shown | WS_TABSTOP | BS_PUSHBUTTON;
        dialog.items = {
            {"Static", "Track name", CDlgPropertiesTop::kHeaderId, shown, 8, 9, 52, 14},
            {"Button", "Presets", CDlgPropertiesTop::kPresetsId, button, 68, 9, 41, 15},
            {"Button", "Reset", CDlgPropertiesTop::kResetId, button, 112, 9, 41, 15},
            {"Button", "Help", CDlgPropertiesTop::kHelpId, button, 155, 9, 41, 15},
            {"Separator", "", kSeparatorIds[0], shown, 0, 32, 205, 1},
            {"Static", "Range", kRangeId, shown, 8, 42, 41, 14},
            {"Static", "From:", kFromLabelId, shown, 48, 42, 23, 14},
            {"TimeBox", "", CDlgPropertiesTop::kFromId, shown | WS_TABSTOP, 83, 42, 49, 14},
            {"Static", "To:", kToLabelId, shown, 148, 42, 18, 14},
            {"TimeBox", "", CDlgPropertiesTop::kToId, shown | WS_TABSTOP, 169, 42, 49, 14},
            {"Static", "Auto-fade", kAutoFadeId, shown, 8, 64, 41, 14},
            {"Static", "In:", kInLabelId, shown, 48, 64, 23, 14},
            {"Button", "Len", CDlgPropertiesTop::kFadeInId, button, 83, 64, 49, 15},
            {"Static", "Out:", kOutLabelId, shown, 148, 64, 18, 14},
            {"Button", "Len", CDlgPropertiesTop::kFadeOutId, button, 169, 64, 49, 15},
            {"Separator", "", kSeparatorIds[1], shown, 1, 88, 196, 1},
            {"Static", "", kVolumeFrameId, WS_CHILD, 7, 96, 184, 21},
            {"Static", "", kStereoFrameId, WS_CHILD, 7, 117, 184, 21},
            {"Static", "", kTabsFrameId, WS_CHILD, 0, 146, 191, 15},
        };
        platform::window::registerDialogTemplate(kDlgPropertiesTopTemplate, dialog);
    });
}

std::string timeText(int seconds) {
    char text[32];
    // 3725 seconds give 01:02:05: 3725 / 3600 is 1, 3725 / 60 is 62 and 62 % 60 is 2, and 3725 %
    // 60 is 5.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

int secondsOf(const CUiControlTime& box) {
    int hours = 0, minutes = 0, seconds = 0;
    box.getTime(hours, minutes, seconds);
    return hours * 3600 + minutes * 60 + seconds;
}

// Whole seconds of a session fraction, truncated.
int wholeSeconds(double fraction, int length) {
    return static_cast<int>(fraction * length);
}

// GetWindowRect answers in screen coordinates, while MoveWindow on a child expects the parent's
// client coordinates, hence the conversion.
CRect rectIn(const CWnd& parent, const CWnd& child) {
    CRect rect;
    child.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

// Top and height are taken from keep, so the layout moves these controls sideways only and their
// rows stay where the template put them.
void place(CWnd& child, int x, int width, const CRect& keep) {
    child.MoveWindow(x, keep.top, width, keep.Height());
}

} // namespace

CDlgPropertiesTop::CDlgPropertiesTop() : CDlgPropertiesBase(kDlgPropertiesTopTemplate) {
    mapHandler<WM_SIZE>(&CDlgPropertiesTop::OnSize);
    registerTopTemplate();
    mapMessage(UWM_VALUE_COMMITTED, &CDlgPropertiesTop::onValueCommitted);
    mapMessage(UWM_TAB_SELECTED, &CDlgPropertiesTop::onTabSelected);
    mapCommand(kPresetsId, [this] { onPresets(); });
    mapCommand(kResetId, [this] { onReset(); });
    mapCommand(kHelpId, [this] { onHelp(); });
    // The argument picks the fade: 0 for the fade-in, 1 for the fade-out.
    mapCommand(kFadeInId, [this] { sendToView(UWM_EDIT_FADE, 0); });
    mapCommand(kFadeOutId, [this] { sendToView(UWM_EDIT_FADE, 1); });
}

void CDlgPropertiesTop::DoDataExchange(CDataExchange* pDX) {
    CDlgPropertiesBase::DoDataExchange(pDX);
    DDX_Control(pDX, kHeaderId, m_header);
    DDX_Control(pDX, kPresetsId, m_presets);
    DDX_Control(pDX, kResetId, m_reset);
    DDX_Control(pDX, kHelpId, m_help);
    DDX_Control(pDX, kRangeId, m_range);
    DDX_Control(pDX, kAutoFadeId, m_autoFade);
    DDX_Control(pDX, kFromLabelId, m_fromLabel);
    DDX_Control(pDX, kToLabelId, m_toLabel);
    DDX_Control(pDX, kFromId, m_from);
    DDX_Control(pDX, kToId, m_to);
    DDX_Control(pDX, kInLabelId, m_inLabel);
    DDX_Control(pDX, kOutLabelId, m_outLabel);
    DDX_Control(pDX, kFadeInId, m_fadeIn);
    DDX_Control(pDX, kFadeOutId, m_fadeOut);
    for (int i = 0; i < 2; ++i)
        DDX_Control(pDX, kSeparatorIds[i], m_separators[i]);
}

BOOL CDlgPropertiesTop::OnInitDialog() {
    CDlgPropertiesBase::OnInitDialog();
    for (CUiControlLabel* label :
         {&m_header, &m_range, &m_autoFade, &m_fromLabel, &m_toLabel, &m_inLabel, &m_outLabel})
        label->setText(label->GetWindowTextString());
    for (CUiControlButtonText* button : {&m_presets, &m_reset, &m_help, &m_fadeIn, &m_fadeOut})
        button->setText(button->GetWindowTextString());
    // Sessions last up to 24 hours.
    m_from.setMaxHours(24);
    m_to.setMaxHours(24);
    CRect tabsRect = rectIn(*this, *GetDlgItem(kTabsFrameId));
    m_tabs.Create(nullptr, "", WS_CHILD | WS_VISIBLE, tabsRect, this, kTabsId);
    for (const char* tab : {" Sound ", " Effects ", " Brainwaves ", " Bilateral "})
        m_tabs.addTab(tab);
    m_previousLimit = 0.0;
    m_nextLimit = 1.0;
    m_volume.create({GetDlgItem(kVolumeFrameId), kRowLabelFraction, 0.2, true, this, kVolumeId});
    m_stereo.create({GetDlgItem(kStereoFrameId), kRowLabelFraction, 0.2, true, this, kStereoId});
    // FALSE tells the dialog manager that it should not set the default keyboard focus.
    return FALSE;
}

int CDlgPropertiesTop::sessionSeconds() const {
    return document() ? document()->length : 0;
}

// The address of the local is lent to the view, which writes its answer there during the call. If
// nothing is written the result stays -1, so callers must check it before using it as an index;
// selectedIndex works the same way.
int CDlgPropertiesTop::selectedTrack() const {
    int track = -1;
    sendToView(UWM_GET_SELECTED_TRACK, platform::window::lentW(&track));
    return track;
}

int CDlgPropertiesTop::selectedIndex() const {
    int index = -1;
    sendToView(UWM_GET_SELECTED_SEGMENT_INDEX, platform::window::lentW(&index));
    return index;
}

// A null segment only unbinds the two rows and leaves the header, times and limits as they were.
// Otherwise the track information has to be settled before the header is written, and onPresets
// and onHelp rely on it later.
void CDlgPropertiesTop::setSegment(CSegment* segment) {
    CDlgPropertiesBase::setSegment(segment);
    if (!segment) {
        m_volume.bind(nullptr, 0);
        m_stereo.bind(nullptr, 0);
        return;
    }
    m_trackIndex = selectedTrack();
    COrvenDoc* doc = document();
    // When the view names no track inside the document, the type information is built from the
    // segment's own type instead.
    if (doc && m_trackIndex >= 0 && m_trackIndex < doc->tracks.getCount())
        doc->tracks.getTrackTypeInfo(m_trackIndex, m_trackInfo);
    else
        m_trackInfo = {segment->getType(), getTrackTypeName(segment->getType()),
                       getTrackTypeHue(segment->getType())};
    m_header.setText(" " + m_trackInfo.typeName + " ");
    refreshTimes();
    m_volume.bind(&segment->volume, 0);
    m_stereo.bind(&segment->stereo, 0);
}

// Runs after the base has applied the play state, and turns the header, both rows and the tabs
// back on whatever the base did to them, so they stay usable during playback.
void CDlgPropertiesTop::changePlayState() {
    CDlgPropertiesBase::changePlayState();
    if (!segment())
        return;
    for (CWnd* live : {static_cast<CWnd*>(&m_header), static_cast<CWnd*>(&m_volume),
                       static_cast<CWnd*>(&m_stereo), static_cast<CWnd*>(&m_tabs)})
        live->EnableWindow(TRUE);
    m_volume.updateMode(0);
    m_stereo.updateMode(0);
}

void CDlgPropertiesTop::setCurrentTab(int index) {
    m_tabs.setCurrentTab(index);
}

// Both texts are remembered as well as shown, so that onValueCommitted can tell an edit from an
// untouched box. A start at 1800.5 seconds shows as 00:30:00; committing that text must not cut
// the start to 1800.
void CDlgPropertiesTop::showTimes(int from, int to) {
    m_shownFrom = timeText(from);
    m_shownTo = timeText(to);
    m_from.setText(m_shownFrom);
    m_to.setText(m_shownTo);
}

void CDlgPropertiesTop::refreshTimes() {
    CSegment* seg = segment();
    if (!seg)
        return;
    const int length = sessionSeconds();
    // The smaller bound goes into From even when the segment's start lies after its end.
    showTimes(wholeSeconds(std::min(seg->start, seg->end), length),
              wholeSeconds(std::max(seg->start, seg->end), length));
    // The limits begin as the whole session, 0 to 1, and are narrowed only where a neighbour
    // exists. The first segment on a track keeps 0 as its lower limit and the last keeps 1 as its
    // upper.
    m_previousLimit = 0.0;
    m_nextLimit = 1.0;
    const int track = selectedTrack();
    const int index = selectedIndex();
    COrvenDoc* doc = document();
    if (doc && index != -1 && track >= 0 && track < doc->tracks.getCount()) {
        const CSegments& segments = doc->tracks.getTrack(track).segments;
        if (index > 0 && index - 1 < segments.getCount())
            m_previousLimit = segments.getSegment(index - 1)->end;
        if (index + 1 < segments.getCount())
            m_nextLimit = segments.getSegment(index + 1)->start;
    }
    m_fadeIn.setText(formatNumber("%2.2lf", seg->fadeInSeconds));
    m_fadeOut.setText(formatNumber("%2.2lf", seg->fadeOutSeconds));
}

bool CDlgPropertiesTop::readBoxes(const char* method, int& from, int& to) const {
    if (!segment()) {
        std::string line =
            std::string("Assertion failed - null segment pointer in ") + method + "().";
        sendToView(UWM_LOG_EVENT, platform::window::lentW(&line));
        return false;
    }
    from = secondsOf(m_from);
    to = secondsOf(m_to);
    // Callers divide by the session length, so a length of zero has to stop them here even though
    // both boxes have been read.
    return sessionSeconds() > 0;
}

void CDlgPropertiesTop::updateTimeFrom() {
    int from = 0;
    int to = 0;
    if (!readBoxes("updateTimeFrom", from, to))
        return;
    CSegment* seg = segment();
    const int length = sessionSeconds();
    const double sessionLength = length;
    // On a refused range only From is put back from the segment; the text typed in To is left
    // standing.
    if (from > to) {
        uiMessageBox(kRangeCaption, "Wrong segment range: \"From\" cannot be after \"To\".", "",
                     exclamation, UiMessageOk);
        showTimes(wholeSeconds(seg->start, length), to);
        return;
    }
    // Exactly the previous segment's end: a start before it would make a cross-fade.
    double start = std::max(from / sessionLength, m_previousLimit);
    double end = seg->end;
    // The trimmed file length, in seconds, is preserved by moving the other edge. With a 600
    // second session and 120 kept, From at 60 puts the end at 180 / 600 = 0.3. From at 550 would
    // run past the session, since 670 / 600 is not below 1, so the end stays and with To at 590
    // the start becomes 470 / 600. Segments with no file duration simply change length.
    const double kept = seg->trimEnd - seg->trimStart;
    if (seg->fileDuration > 0) {
        if ((kept + from) / sessionLength < 1)
            end = std::floor(from + kept) / sessionLength;
        else
            start = std::clamp(std::floor(to - kept), 0.0, static_cast<double>(to)) / sessionLength;
    }
    seg->start = start;
    seg->end = end;
    const int track = selectedTrack();
    const int index = selectedIndex();
    COrvenDoc* doc = document();
    // The document needs no null test here: readBoxes returned true only because sessionSeconds
    // was positive, and that takes a document. The new times are stored first because the fit
    // works on the track's segments.
    if (index != -1 && track >= 0 && track < doc->tracks.getCount())
        doc->tracks.getTrack(track).segments.fitToFileLength(index, length);
    // Read back from the segment, so the boxes show the times after limiting and shifting, not
    // what was typed.
    showTimes(wholeSeconds(seg->start, length), wholeSeconds(seg->end, length));
    sendToView(UWM_SEGMENT_TIMES_CHANGED);
}

void CDlgPropertiesTop::updateTimeUpto() {
    int from = 0;
    int to = 0;
    if (!readBoxes("updateTimeUpto", from, to))
        return;
    CSegment* seg = segment();
    const int length = sessionSeconds();
    const double sessionLength = length;
    if (from > to) {
        uiMessageBox(kRangeCaption, "Wrong segment range: \"To\" cannot be before \"From\".", "",
                     exclamation, UiMessageOk);
        showTimes(from, wholeSeconds(seg->end, length));
        return;
    }
    double start = seg->start;
    double end = std::min(to / sessionLength, m_nextLimit);
    // The mirror of updateTimeFrom: here the start normally follows. With 600 seconds and 120
    // kept, To at 300 puts the start at 180 / 600 = 0.3. To at 90 leaves no room for 120 seconds
    // before it, so the start stays, and with From at 30 the end becomes 150 / 600 = 0.25.
    const double kept = seg->trimEnd - seg->trimStart;
    if (seg->fileDuration > 0) {
        if (to > kept)
            start = std::floor(to - kept) / sessionLength;
        else
            end = std::min(std::floor(from + kept), sessionLength) / sessionLength;
    }
    seg->start = start;
    seg->end = end;
    showTimes(wholeSeconds(seg->start, length), wholeSeconds(seg->end, length));
    sendToView(UWM_SEGMENT_TIMES_CHANGED);
}

// The sender is recognised by the address of its control, and commits from controls other than the
// two time boxes are ignored. The text is copied at once, as the payload is only borrowed.
LRESULT CDlgPropertiesTop::onValueCommitted(WPARAM text, LPARAM control) {
    const std::string committed = *platform::window::borrowedPayload<const std::string>(text);
    const bool fromBox = control == platform::window::lentL(&m_from);
    if (!fromBox && control != platform::window::lentL(&m_to))
        return 0;
    // A click into a box and out again is no edit of the exact times behind its text.
    if (committed == (fromBox ? m_shownFrom : m_shownTo))
        return 0;
    if (fromBox)
        updateTimeFrom();
    else
        updateTimeUpto();
    setModified();
    return 0;
}

LRESULT CDlgPropertiesTop::onTabSelected(WPARAM tab, LPARAM) {
    m_tabs.setCurrentTab(static_cast<int>(tab));
    // The strip only marks the tab; the parent pane is told so that it can act on the choice.
    if (CWnd* pane = GetParent())
        pane->SendMessage(UWM_TAB_SELECTED, tab, 0);
    setModified();
    return 0;
}

void CDlgPropertiesTop::onReset() {
    CSegment* seg = segment();
    if (!seg)
        return;
    // The defaults have to be in the segment before the pane and the view are told of the change.
    seg->resetDefaults();
    if (CWnd* pane = GetParent())
        pane->SendMessage(UWM_RESET_LIBRARY_FOLDER);
    sendToView(UWM_SESSION_CHANGED);
    setModified();
}

// Cancelling returns before the refit and the notifications. Otherwise the refit precedes
// UWM_SESSION_CHANGED, so the view hears of the change once the segments have been fitted.
void CDlgPropertiesTop::onPresets() {
    CSegment* seg = segment();
    COrvenDoc* doc = document();
    if (!seg || !doc)
        return;
    CDlgPresets dialog;
    dialog.setup(m_trackInfo.type, m_trackInfo.typeName + ": Segment Presets", seg, &doc->presets);
    if (dialog.DoModal() == IDCANCEL)
        return;
    // As a paste does: a preset may bring files of another length.
    doc->tracks.fitFileSegments(doc->length);
    sendToView(UWM_SESSION_CHANGED);
    doc->setSessionModified();
}

void CDlgPropertiesTop::onHelp() {
    std::string topic;
    switch (m_tabs.getCurrentTab()) {
    case 0:
        // The Sound tab's topic depends on the track type; spaces are dropped, so a name of two
        // words becomes a one-word topic.
        topic = m_trackInfo.typeName;
        std::erase(topic, ' ');
        break;
    case 1:
        topic = "Effects";
        break;
    case 2:
        topic = "BrainwaveEntrainment";
        break;
    default:
        topic = "BilateralSound";
        break;
    }
    sendToView(UWM_SHOW_HELP, platform::window::lentW(&topic), 0);
}

void CDlgPropertiesTop::OnSize(UINT nType, int cx, int cy) {
    CDlgPropertiesBase::OnSize(nType, cx, cy);
    // Sizes that arrive before OnInitDialog has created the tab strip are skipped, as is a width
    // of zero.
    if (m_tabs.m_hWnd && cx > 0)
        layoutControls(cx);
}

void CDlgPropertiesTop::layoutControls(int cx) {
    CRect client;
    GetClientRect(&client);
    const int m = scaledPixels(12);
    const CRect help = rectIn(*this, m_help);
    const int w = help.Width();
    // The buttons are laid out from the right edge. With cx 400, a margin of 12 and a button width
    // of 60, Help lands at 328, Reset at 256 and Presets at 184; the header then gets 184 - 24 =
    // 160 and ends one margin before Presets.
    const int helpX = cx - m - w;
    place(m_help, helpX, w, help);
    place(m_reset, helpX - (w + m), w, rectIn(*this, m_reset));
    const int presetsX = helpX - 2 * (w + m);
    place(m_presets, presetsX, w, rectIn(*this, m_presets));
    m_header.MoveWindow(m, help.top, std::max(0, presetsX - 2 * m), help.Height());

    const CRect volume = rectIn(*this, m_volume);
    m_volume.MoveWindow(m, volume.top, cx - 2 * m, volume.Height());
    const CRect stereo = rectIn(*this, m_stereo);
    m_stereo.MoveWindow(m, stereo.top, cx - 2 * m, volume.Height());

    // The From and In labels start where the label part of the Volume row ends, so they line up
    // with its value column. The row is resized first so that this width belongs to the new
    // layout.
    const int c = m_volume.getLabelWidth() + m;
    const CRect fromLabel = rectIn(*this, m_fromLabel);
    place(m_fromLabel, c, fromLabel.Width(), fromLabel);
    const CRect fromBox = rectIn(*this, m_from);
    const int fromX = c + fromLabel.Width() + m / 2;
    place(m_from, fromX, fromBox.Width(), fromBox);
    const CRect toLabel = rectIn(*this, m_toLabel);
    int toLabelX = fromX + fromBox.Width() + 2 * m;
    // In a narrow panel the To group is measured from the right edge instead. With cx 340, margin
    // 12, box 80 and label 24, the label starts at 218 and the box at 248, ending at 328, one
    // margin from the edge.
    if (scaledPixels(360) >= cx)
        toLabelX = cx - m - fromBox.Width() - m / 2 - toLabel.Width();
    place(m_toLabel, toLabelX, toLabel.Width(), toLabel);
    const int toX = toLabelX + toLabel.Width() + m / 2;
    place(m_to, toX, fromBox.Width(), rectIn(*this, m_to));

    // The fade row reuses the columns and widths of the range row above, so both rows stay
    // aligned.
    place(m_inLabel, c, fromLabel.Width(), rectIn(*this, m_inLabel));
    place(m_fadeIn, fromX, fromBox.Width(), rectIn(*this, m_fadeIn));
    place(m_outLabel, toLabelX, toLabel.Width(), rectIn(*this, m_outLabel));
    place(m_fadeOut, toX, fromBox.Width(), rectIn(*this, m_fadeOut));

    for (CUiControlSeparator& separator : m_separators)
        place(separator, m, cx - 2 * m, rectIn(*this, separator));
    const CRect tabs = rectIn(*this, m_tabs);
    // The strip takes the full width without margins and sits on the bottom edge, whatever height
    // the panel has.
    m_tabs.MoveWindow(0, client.Height() - tabs.Height(), cx, tabs.Height());
}
