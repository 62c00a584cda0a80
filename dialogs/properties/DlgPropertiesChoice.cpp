/*
 * Runs a panel described by its Layout: a labelled drop list and a series of property rows.
 * setSegment asks the derived class for a pointer to the segment's choice and for its properties,
 * then shows and binds them; a new selection is written back through choiceOf. A segment for which
 * choiceOf gives null is treated as no segment at all.
 */
#include "dialogs/properties/DlgPropertiesChoice.h"

CDlgPropertiesChoice::CDlgPropertiesChoice(UINT templateId, Layout layout)
    : CDlgPropertiesBase(templateId), m_layout(std::move(layout)) {
    mapHandler<WM_SIZE>(&CDlgPropertiesChoice::OnSize);
    for (std::size_t i = 0; i < m_layout.rowIds.size(); ++i)
        m_rows.push_back(std::make_unique<CUiProperty>());
    mapNotify(static_cast<UINT>(m_layout.listId), CBN_SELCHANGE, [this] {
        int* choice = segment() ? choiceOf(segment()) : nullptr;
        if (choice && m_list.GetCurSel() >= 0) {
            *choice = m_list.GetCurSel();
            setModified();
        }
    });
}

void CDlgPropertiesChoice::DoDataExchange(CDataExchange* pDX) {
    CDlgPropertiesBase::DoDataExchange(pDX);
    DDX_Control(pDX, m_layout.labelId, m_label);
    DDX_Control(pDX, m_layout.listId, m_list);
}

BOOL CDlgPropertiesChoice::OnInitDialog() {
    CDlgPropertiesBase::OnInitDialog();
    m_label.setText(m_layout.labelText);
    m_list.SetItemHeight(-1, static_cast<UINT>(scaledPixels(24)));
    for (const char* choice : m_layout.choices)
        m_list.AddString(choice);
    m_list.setCurSel(m_layout.initialChoice);
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        createRow(*m_rows[i], m_layout.frameIds[i], m_layout.rowIds[i], m_layout.labelFraction);
    return TRUE;
}

void CDlgPropertiesChoice::setSegment(CSegment* segment) {
    int* choice = segment ? choiceOf(segment) : nullptr;
    CDlgPropertiesBase::setSegment(choice ? segment : nullptr);
    if (choice)
        m_list.setCurSel(*choice);
    const std::vector<CSmartProperty*> properties =
        choice ? propertiesOf(segment) : std::vector<CSmartProperty*>();
    // A shorter property list leaves the remaining rows unbound, and an empty one clears them all.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->bind(i < properties.size() ? properties[i] : nullptr, 0);
}

void CDlgPropertiesChoice::changePlayState() {
    CDlgPropertiesBase::changePlayState();
    if (!segment())
        return;
    // The base call disables the rows too while the session plays; updateMode brings them back,
    // and the list stays locked.
    m_list.EnableWindow(!isPlaying());
    for (auto& row : m_rows)
        row->updateMode(0);
}

void CDlgPropertiesChoice::OnSize(UINT nType, int cx, int cy) {
    CDlgPropertiesBase::OnSize(nType, cx, cy);
    // Rows are created in order, so a window on the last one means that all exist; a size message
    // can come earlier. A zero cx would give negative widths.
    if (m_rows.empty() || !m_rows.back()->m_hWnd || cx == 0)
        return;
    for (auto& row : m_rows) {
        const CRect rect = childRect(*row);
        row->MoveWindow(rect.left, rect.top, cx - 2 * rect.left, rect.Height());
    }
    alignWithRow(*m_rows.front(), m_list, m_layout.alignLabel ? &m_label : nullptr, cx);
}
