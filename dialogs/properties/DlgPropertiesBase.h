#pragma once

#include "core/engine/SoundFilePlayer.h"
#include "ui/UiDialog.h"

#include <initializer_list>
#include <string>
#include <utility>

class CUiProperty;
class CSmartProperty;

class COrvenDoc;
class CSegment;

// The base of the panels that the properties pane hosts as child dialogs. The pane drives
// every panel through the four operations below and nothing else.
class CDlgPropertiesBase : public CUiDialog {
public:
    explicit CDlgPropertiesBase(UINT templateId);

    virtual void setDocument(COrvenDoc* document) { m_document = document; }
    COrvenDoc* document() const { return m_document; }
    CSegment* segment() const { return m_segment; }

    // Null clears; panels bind their controls to the segment. A preview of another
    // segment's file stops.
    virtual void setSegment(CSegment* segment);
    // With a segment: every child enabled when stopped, disabled while the session plays.
    virtual void changePlayState();
    // The file the panel has selected, for the sound editor.
    virtual std::string getSelectedFile() const { return {}; }
    // The pane stretches such a panel to the free height below the header.
    virtual bool fillsPaneHeight() const { return false; }

    void enableAllControls(bool enable);
    // Plays the file until it ends, button is pressed again, the session starts playing or
    // the panel is hidden; the button reads "Stop" meanwhile.
    void togglePreview(const std::string& path, CWnd* button);
    bool isPreviewing() const { return m_previewing; }
    // A standard edit box has the keyboard focus: it keeps its Delete key.
    static bool isEditFocused();
    bool isPlaying() const;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    // Return and Escape never close a panel.
    void OnOK() override {}
    void OnCancel() override {}
    void OnTimer(UINT_PTR nIDEvent);
    // A program message for the main view; 0 when there is none.
    static LRESULT sendToView(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void setModified();
    // The segment's length from its files, with the session's length and output rate; the
    // view then refits and repaints it.
    void updateSegmentFileInfo();
    // A row over the template's hidden frame placeholderId.
    void createRow(CUiProperty& row, int placeholderId, UINT id, double labelFraction,
                   bool modeButton = true);
    // Each row bound to its property (all unbound without a segment), unlocked.
    static void bindRows(std::initializer_list<std::pair<CUiProperty*, CSmartProperty*>> rows,
                         bool bound);
    static void unlockRows(std::initializer_list<CUiProperty*> rows);
    // Rows keep their left edge a and end a before the right edge; a list (and its label
    // when given) lines up with the first row's value column.
    void stretchRows(std::initializer_list<CUiProperty*> rows, int cx);
    void alignWithRow(const CUiProperty& row, CWnd& list, CWnd* label, int cx);
    CRect childRect(const CWnd& child) const;
    // A row's change repaints the row, and the view repaints what its panes show of the
    // row's property; a panel that maps the message itself calls it.
    LRESULT onPropertyChanged(WPARAM, LPARAM);

private:
    void stopPreview();

    COrvenDoc* m_document = nullptr;
    CSegment* m_segment = nullptr;
    CSoundFilePlayer m_preview;
    bool m_previewing = false;
    CWnd* m_previewButton = nullptr;
};
