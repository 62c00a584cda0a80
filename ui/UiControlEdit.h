/*
 * Declares the entry field's settings, its editing state and the message handlers that change it.
 * The setters configure alignment and accepted input, while the getters expose the state of an
 * edit in progress.
 */
#pragma once

#include "platform/window/Dc.h"
#include "platform/window/Wnd.h"
#include "ui/UiHoverWnd.h"

#include <string>

// A single-line entry field for texts and numbers. The window text holds the committed value;
// the edited text is what shows. Editing ends with UWM_VALUE_COMMITTED to the parent.
class CUiControlEdit : public CUiHoverWnd {
public:
    CUiControlEdit();
    void setText(const std::string& text);
    // Returns the text being edited, which may not have been committed yet.
    std::string getText() const { return m_edited; }
    void setShownText(const std::string& text);
    void setCentered(bool centered);
    void setFormat(const std::string& format);
    void setInputMode(int mode);

    int getCaret() const { return m_caret; }
    bool isEditing() const { return m_editing; }
    bool isSelectAll() const { return m_selectAll; }
    bool isCaretVisible() const { return m_caretVisible; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    void OnKillFocus(CWnd* newWnd);
    void OnChar(UINT ch, UINT repeat, UINT flags);

private:
    bool handleKey(UINT key);
    void commit();
    void cancel();
    int textOffset(CDC& dc) const;
    int caretFromX(int x);
    void setCaret(int caret);

    int m_inputMode = 0;
    // "%.0f" means whole numbers and rules out the decimal point; the format is not used to print
    // the text.
    std::string m_format = "%.0f";
    bool m_decimalAllowed = false;
    bool m_centered = false;
    std::string m_edited;
    int m_fontPixels;
    CFont m_font;
    // Counted in characters, from 0 to the length of m_edited.
    int m_caret = 0;
    bool m_caretVisible = false;
    bool m_editing = false;
    // Set while the parent handles the commit message, to stop a nested commit.
    bool m_committing = false;
    bool m_selectAll = false;
    // First half of a surrogate pair waiting for its second half, or 0.
    char16_t m_highSurrogate = 0;
};
