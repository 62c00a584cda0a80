/*
 * Implements a single-line text and number field that draws its own text, selection and caret. A
 * first click starts editing; keys then pass through PreTranslateMessage to handleKey, while
 * characters arrive in OnChar, and both change m_edited at m_caret. Enter or a loss of focus runs
 * commit, which offers the text to the parent and then stores it as window text. Escape runs
 * cancel, which goes back to the stored window text. Caret positions count characters, so they are
 * converted to byte offsets before the UTF-8 string is cut.
 */
#include "ui/UiControlEdit.h"

#include "platform/window/MessagePayload.h"
#include "ui/ControlInput.h"
#include "ui/Drawing.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"
#include "ui/Utf8Text.h"

#include <algorithm>

namespace {

constexpr UINT_PTR kCaretTimer = 0;
// The caret changes state at each tick, so a full blink takes one second.
constexpr UINT kCaretBlinkMs = 500;

} // namespace

CUiControlEdit::CUiControlEdit() : m_fontPixels(scaledPixels(kUiControlFontSize)) {
    mapHandler<WM_PAINT>(&CUiControlEdit::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CUiControlEdit::OnEraseBkgnd);
    mapHandler<WM_LBUTTONDOWN>(&CUiControlEdit::OnLButtonDown);
    mapHandler<WM_TIMER>(&CUiControlEdit::OnTimer);
    mapHandler<WM_KILLFOCUS>(&CUiControlEdit::OnKillFocus);
    mapHandler<WM_CHAR>(&CUiControlEdit::OnChar);
    createUiFont(m_font, m_fontPixels / g_dpiScale, false);
}

// Sets the committed value and the shown text together; cancel later returns to this value.
void CUiControlEdit::setText(const std::string& text) {
    SetWindowText(text);
    m_edited = text;
    m_caret = 0;
    Invalidate(FALSE);
}

// Changes what shows but leaves the window text alone, so Escape still brings back the last
// committed value.
void CUiControlEdit::setShownText(const std::string& text) {
    m_edited = text;
    m_caret = 0;
    Invalidate(FALSE);
}

void CUiControlEdit::setCentered(bool centered) {
    m_centered = centered;
    Invalidate(FALSE);
}

void CUiControlEdit::setFormat(const std::string& format) {
    m_format = format;
    // Mode and format may be set in either order, because setInputMode works out the same flag
    // from the stored format.
    m_decimalAllowed = m_inputMode == 1 && format != "%.0f";
    Invalidate(FALSE);
}

void CUiControlEdit::setInputMode(int mode) {
    m_inputMode = mode;
    // Modes 0 and 1 replace an earlier setCentered choice; other modes leave the alignment as it
    // is.
    if (mode == 0 || mode == 1)
        m_centered = mode == 1;
    if (mode != 1)
        m_decimalAllowed = false;
    else
        m_decimalAllowed = m_format != "%.0f";
    Invalidate(FALSE);
}

void CUiControlEdit::setCaret(int caret) {
    m_caret = std::clamp(caret, 0, utf8Length(m_edited));
}

BOOL CUiControlEdit::PreTranslateMessage(MSG* msg) {
    takeDoubleClickAsPress(this, msg);
    // Keys that handleKey does not know go on to the base class.
    if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd &&
        handleKey(static_cast<UINT>(msg->wParam)))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

bool CUiControlEdit::handleKey(UINT key) {
    const int length = utf8Length(m_edited);
    switch (key) {
    case VK_BACK:
        if (m_caret > 0) {
            // The bytes between two caret positions form one character. In "aé" with the caret at
            // 2, the offsets are 1 and 3, so both bytes of the é go.
            const std::size_t from = utf8Offset(m_edited, m_caret - 1);
            m_edited.erase(from, utf8Offset(m_edited, m_caret) - from);
            setCaret(m_caret - 1);
        }
        break;
    case VK_RETURN:
        commit();
        break;
    case VK_ESCAPE:
        cancel();
        break;
    case VK_HOME:
        m_caret = 0;
        break;
    case VK_END:
        m_caret = length;
        break;
    case VK_LEFT:
        setCaret(m_caret - 1);
        break;
    case VK_RIGHT:
        setCaret(m_caret + 1);
        break;
    case VK_DELETE:
        if (m_caret < length) {
            const std::size_t from = utf8Offset(m_edited, m_caret);
            m_edited.erase(from, utf8Offset(m_edited, m_caret + 1) - from);
        }
        break;
    // Up and Down count as handled although they leave text and caret unchanged.
    case VK_UP:
    case VK_DOWN:
        break;
    default:
        return false;
    }
    m_selectAll = false;
    // Enter runs commit, and the parent may destroy this window while answering.
    if (IsWindow(m_hWnd))
        Invalidate(FALSE);
    return true;
}

void CUiControlEdit::OnChar(UINT ch, UINT, UINT) {
    char32_t cp = ch;
    // Characters above U+FFFF arrive as two UTF-16 halves. The first is kept until the second
    // comes: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. A second half without a first
    // is dropped.
    if (ch >= 0xD800 && ch < 0xDC00) {
        m_highSurrogate = static_cast<char16_t>(ch);
        return;
    }
    if (ch >= 0xDC00 && ch < 0xE000) {
        if (!m_highSurrogate)
            return;
        cp = 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (ch - 0xDC00);
        m_highSurrogate = 0;
    }
    // The selected text goes before the filter below runs, so a decimal point can be typed over a
    // selected "3.5".
    if (m_selectAll) {
        m_edited.clear();
        m_caret = 0;
        m_selectAll = false;
    }
    // Number entry takes digits and, if the format has decimals, a single point; a minus sign is
    // refused.
    if (m_inputMode == 1) {
        const bool digit = cp >= '0' && cp <= '9';
        const bool point = cp == '.' && m_decimalAllowed && m_edited.find('.') == std::string::npos;
        if (!digit && !point)
            return;
    } else if (cp < 0x20) {
        // Control characters are keys, not text.
        return;
    }
    std::string inserted;
    appendUtf8(inserted, cp);
    setCaret(m_caret);
    m_edited.insert(utf8Offset(m_edited, m_caret), inserted);
    ++m_caret;
    Invalidate(FALSE);
}

// The first press starts editing with everything selected, the second drops the selection, and
// later ones place the caret.
void CUiControlEdit::OnLButtonDown(UINT, CPoint point) {
    if (!m_editing) {
        m_editing = true;
        m_selectAll = true;
        m_caretVisible = true;
        SetTimer(kCaretTimer, kCaretBlinkMs, nullptr);
        SetFocus();
    } else if (m_selectAll) {
        m_selectAll = false;
    } else {
        setCaret(caretFromX(point.x));
    }
    Invalidate(FALSE);
}

// Measures growing prefixes until one ends right of x, and returns the position before that
// character. With the text at 10 and characters 8 wide, x = 20 lies before the edge at 26, so the
// result is 1. A click past the end gives the length.
int CUiControlEdit::caretFromX(int x) {
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    memory.SelectObject(&m_font);
    const int offset = textOffset(memory);
    const int length = utf8Length(m_edited);
    for (int i = 0; i <= length; ++i) {
        if (x < memory.GetTextExtent(utf8Prefix(m_edited, i)).cx + offset)
            return i - 1; // clamped by the caller: a click left of the text is position 0
    }
    return length;
}

// OnPaint and caretFromX both use this offset, which keeps clicks in line with the drawn text. The
// font must already be selected into dc, as centring depends on the measured width.
int CUiControlEdit::textOffset(CDC& dc) const {
    if (m_centered) {
        CRect client(clientRectOf(this));
        return (client.Width() - dc.GetTextExtent(m_edited).cx) / 2;
    }
    return scaledPixels(kUiControlMargin) * 2;
}

void CUiControlEdit::OnTimer(UINT_PTR id) {
    if (id != kCaretTimer)
        return;
    m_caretVisible = !m_caretVisible;
    Invalidate(FALSE);
}

void CUiControlEdit::OnKillFocus(CWnd* newWnd) {
    CWnd::OnKillFocus(newWnd);
    commit();
}

void CUiControlEdit::commit() {
    // A parent that answers with a message box takes the focus from here; that loss of
    // focus is no second commit of the same text.
    if (m_committing)
        return;
    m_editing = false;
    KillTimer(kCaretTimer);
    if (CWnd* parent = GetParent()) {
        m_committing = true;
        // The parent receives a pointer to the edited text itself. SendMessage returns after the
        // parent has answered, so the text it points to stays alive meanwhile.
        parent->SendMessage(UWM_VALUE_COMMITTED, platform::window::lentW(&m_edited),
                            platform::window::lentL(this));
        m_committing = false;
    }
    // Whatever m_edited holds after the answer becomes the committed text, so a correction the
    // parent made through setShownText is kept. The copy keeps setText from reading the string it
    // assigns.
    if (IsWindow(m_hWnd))
        setText(std::string(m_edited));
}

void CUiControlEdit::cancel() {
    m_editing = false;
    KillTimer(kCaretTimer);
    // The text must be restored before the focus moves: losing the focus runs commit, which then
    // sends the old value and not the abandoned one.
    m_edited = GetWindowTextString();
    setCaret(m_caret);
    Invalidate(FALSE);
    if (CWnd* parent = GetParent())
        parent->SetFocus();
}

void CUiControlEdit::OnPaint() {
    CPaintDC dc(this);
    auto [face, border, text] = fieldColors(m_editing);
    CRect client(clientRectOf(this));
    drawBox(&dc, client, border, CColorPair(face), 1, 0, 1.0);
    CRect textRect = client;
    textRect.DeflateRect(static_cast<int>(kUiControlMargin * 2),
                         static_cast<int>(kUiControlMargin));
    dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    const int offset = textOffset(dc);
    if (m_editing && m_selectAll) {
        const CSize extent = dc.GetTextExtent(m_edited);
        const int top = textRect.top + (textRect.Height() - extent.cy) / 2;
        dc.FillSolidRect(offset, top, extent.cx, extent.cy, kUiDarkFace.toColorRef());
    } else if (m_editing && m_caretVisible) {
        const int x = offset + dc.GetTextExtent(utf8Prefix(m_edited, m_caret)).cx;
        const int h = static_cast<int>((client.Height() - 2 * kUiControlMargin) * 0.9);
        const int y0 = static_cast<int>((client.Height() - h) / 2 + kUiControlMargin);
        // A caret that falls outside the text area is not drawn.
        if (textRect.PtInRect(CPoint(x, y0)))
            drawLine(&dc, {x, y0}, {x, client.bottom - y0}, text.toColorRef(), 1);
    }
    dc.SetTextColor(text.toColorRef());
    CRect drawn = textRect;
    // The text starts at the same offset as the selection and caret. DT_NOPREFIX draws an
    // ampersand as itself, which matches the measured widths.
    drawn.left = offset;
    dc.DrawText(m_edited, &drawn, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}
