#pragma once

#include "platform/window/Wnd.h"

#include <string>

// The text edit: one line, or several with ES_MULTILINE (word-wrapped, scrolled to keep the
// caret in view); caret, selection with the mouse and Shift, and the clipboard.
class CEdit : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Selection as byte offsets into the UTF-8 text; -1 as start removes the selection.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    void ReplaceSel(const std::string& text, BOOL bCanUndo = FALSE);
    void SetLimitText(UINT nMax) { m_limit = nMax; }
    void SetReadOnly(BOOL bReadOnly = TRUE);
    void Copy();
    void Cut();
    void Paste();
    void Clear();
    int GetFirstVisibleLine() const;
    int GetLineCount() const;
    // The face and text colours of an enabled, writable edit (white and black by default).
    void setColors(COLORREF face, COLORREF text);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool multiLine() const { return (GetStyle() & ES_MULTILINE) != 0; }
    bool readOnly() const { return (GetStyle() & ES_READONLY) != 0; }
    CRect textArea() const;
    void setTextKeepingWindow(const std::string& text);
    void moveCaret(int position, bool extend);
    void insert(const std::string& text);
    void eraseSelection();
    int indexAt(CPoint point) const;
    int lineMove(int position, int lines) const;
    int lineEdge(int position, bool end) const;
    void scrollToCaret();
    void paint();
    COLORREF m_face = RGB(255, 255, 255);
    COLORREF m_textColor = RGB(0, 0, 0);
    void changed();

    int m_caret = 0;
    int m_anchor = 0;
    int m_scrollX = 0;
    int m_scrollY = 0;
    UINT m_limit = 30000;
    unsigned m_highSurrogate = 0; // the first half of a character beyond 16 bits
    bool m_selecting = false;
};
