/*
 * Edits the settings that shape a music segment's composition. Two droplists write their selected
 * position straight into the segment, and five rows are bound to its parameters. These edits end
 * in edited(), which marks the session changed and asks the parent panel to recompose. While
 * setSegment fills the controls, m_filling is set so that the notifications this may cause are not
 * taken for edits.
 */
#include "dialogs/properties/DlgSegmentMusicComposition.h"

#include "core/model/SegmentMusic.h"
#include "res/MusicDialogTemplates.h"
#include "ui/UiMessages.h"

namespace {

constexpr double kLabelFraction = 0.35;
// The position in this list is the value stored in patternMode, and usesPhrases counts on the
// first two entries staying at 0 and 1.
constexpr const char* kPatterns[] = {"Multi-phrase", "Variations on theme", "Progression",
                                     "Random"};
// The position is stored in phraseLength, so "Medium (4 bars)" is kept as 2, not as 4.
constexpr const char* kPhraseLengths[] = {"Shortest (one bar)", "Short (2 bars)", "Medium (4 bars)",
                                          "Long (8 bars)", "Longest (16 bars)"};

// Only these patterns play more than one phrase.
bool usesPhrases(int pattern) {
    return pattern == 0 || pattern == 1;
}

} // namespace

CDlgSegmentMusicComposition::CDlgSegmentMusicComposition()
    : CDlgPropertiesBase(IDD_SEGMENT_MUSIC_COMPOSITION) {
    mapHandler<WM_SIZE>(&CDlgSegmentMusicComposition::OnSize);
    registerMusicDialogTemplates();
    mapMessage(UWM_PROPERTY_CHANGED, &CDlgSegmentMusicComposition::onRowChanged);
    mapNotify(IDC_COMPOSITION_PATTERN, CBN_SELCHANGE, [this] {
        CSegmentMusic* piece = music();
        // GetCurSel is negative when nothing is selected, and that must not reach the segment.
        if (!piece || m_filling || m_pattern.GetCurSel() < 0)
            return;
        piece->patternMode = m_pattern.GetCurSel();
        // The new pattern decides whether the phrases row can be edited, so the row follows at
        // once.
        enablePhrases();
        edited();
    });
    mapNotify(IDC_COMPOSITION_PHRASE_LENGTH, CBN_SELCHANGE, [this] {
        CSegmentMusic* piece = music();
        if (!piece || m_filling || m_phraseLength.GetCurSel() < 0)
            return;
        piece->phraseLength = m_phraseLength.GetCurSel();
        edited();
    });
}

void CDlgSegmentMusicComposition::DoDataExchange(CDataExchange* pDX) {
    CDlgPropertiesBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMPOSITION_PATTERN_LABEL, m_patternLabel);
    DDX_Control(pDX, IDC_COMPOSITION_PATTERN, m_pattern);
    DDX_Control(pDX, IDC_COMPOSITION_PHRASE_LENGTH_LABEL, m_phraseLengthLabel);
    DDX_Control(pDX, IDC_COMPOSITION_PHRASE_LENGTH, m_phraseLength);
}

BOOL CDlgSegmentMusicComposition::OnInitDialog() {
    CDlgPropertiesBase::OnInitDialog();
    m_patternLabel.setText("Pattern");
    m_phraseLengthLabel.setText("Phrase length");
    for (CUiControlDroplist* list : {&m_pattern, &m_phraseLength})
        list->SetItemHeight(-1, static_cast<UINT>(scaledPixels(24)));
    for (const char* pattern : kPatterns)
        m_pattern.AddString(pattern);
    for (const char* length : kPhraseLengths)
        m_phraseLength.AddString(length);
    // Constants only: the composer reads each once.
    for (int i = 0; i < kRowCount; ++i)
        createRow(row(i), IDC_COMPOSITION_ROW_PLACES[i], IDC_MUSIC_FIRST_ROW + i, kLabelFraction,
                  false);
    return TRUE;
}

CSegmentMusic* CDlgSegmentMusicComposition::music() const {
    return dynamic_cast<CSegmentMusic*>(segment());
}

void CDlgSegmentMusicComposition::setSegment(CSegment* segment) {
    auto* music = dynamic_cast<CSegmentMusic*>(segment);
    // A segment of another type arrives here as null, which leaves the page without a piece.
    CDlgPropertiesBase::setSegment(music);
    m_filling = true;
    if (music) {
        m_pattern.setCurSel(music->patternMode);
        m_phraseLength.setCurSel(music->phraseLength);
    }
    // The order of the pairs decides which setting each row edits; with no piece the rows are
    // bound to null.
    bindRows({{&row(0), music ? &music->phrases : nullptr},
              {&row(1), music ? &music->repetitions : nullptr},
              {&row(2), music ? &music->improvisation : nullptr},
              {&row(3), music ? &music->intervals : nullptr},
              {&row(4), music ? &music->density : nullptr}},
             music != nullptr);
    // Runs after the binding, so that the lock is set on the row as it is now bound.
    if (music)
        enablePhrases();
    m_filling = false;
}

void CDlgSegmentMusicComposition::enablePhrases() {
    // Pattern 1 leaves the row editable, while pattern 2, "Progression", locks it.
    if (CSegmentMusic* piece = music())
        row(0).updateMode(usesPhrases(piece->patternMode) ? 0 : CUiProperty::kLocked);
}

void CDlgSegmentMusicComposition::edited() {
    // The session is changed now, not only once the recomposition runs.
    setModified();
    // SendMessage returns only after the panel has handled the message, so the new value must
    // already be in the segment. The 1 asks for a new piece and not just for a restart of
    // playback.
    if (CWnd* panel = GetParent())
        panel->SendMessage(UWM_MUSIC_PARAMS_CHANGED, 1);
}

LRESULT CDlgSegmentMusicComposition::onRowChanged(WPARAM wParam, LPARAM lParam) {
    // The base handles the change first, then the recomposition is requested.
    onPropertyChanged(wParam, lParam);
    if (!m_filling && music())
        edited();
    return 0;
}

void CDlgSegmentMusicComposition::OnSize(UINT nType, int cx, int cy) {
    CDlgPropertiesBase::OnSize(nType, cx, cy);
    // The rows are created in index order, so a window on the last one means that all of them
    // exist. Sizing can start before that.
    if (!row(kRowCount - 1).m_hWnd || cx == 0)
        return;
    stretchRows({&row(0), &row(1), &row(2), &row(3), &row(4)}, cx);
    alignWithRow(row(0), m_pattern, &m_patternLabel, cx);
    alignWithRow(row(0), m_phraseLength, &m_phraseLengthLabel, cx);
}
