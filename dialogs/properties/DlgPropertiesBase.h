#pragma once

#include "ui/UiDialog.h"

#include <string>

class COrvenDoc;
class CSegment;

// The base of the panels that the properties pane hosts as child dialogs. The pane drives
// every panel through the four operations below and nothing else.
class CDlgPropertiesBase : public CUiDialog {
public:
    using CUiDialog::CUiDialog;

    void setDocument(COrvenDoc* document) { m_document = document; }
    COrvenDoc* document() const { return m_document; }
    CSegment* segment() const { return m_segment; }

    // Null clears; panels bind their controls to the segment.
    virtual void setSegment(CSegment* segment) { m_segment = segment; }
    // With a segment: every child enabled when stopped, disabled while the session plays.
    virtual void changePlayState();
    // The file the panel has selected, for the sound editor.
    virtual std::string getSelectedFile() const { return {}; }
    // The pane stretches such a panel to the free height below the header.
    virtual bool fillsPaneHeight() const { return false; }

    void enableAllControls(bool enable);

protected:
    // Return and Escape never close a panel.
    void OnOK() override {}
    void OnCancel() override {}

private:
    COrvenDoc* m_document = nullptr;
    CSegment* m_segment = nullptr;
};
