#include "platform/window/Edit.h"

#include "platform/window/Dc.h"
#include "platform/window/FontImpl.h"
#include "platform/window/Services.h"
#include "platform/window/StockLook.h"
#include "platform/window/WindowData.h"

#include <algorithm>

using namespace platform::window;

namespace {

constexpr int kMargin = 2;

int previousBoundary(const std::string& text, int position) {
    if (position <= 0)
        return 0;
    --position;
    while (position > 0 && (static_cast<unsigned char>(text[position]) & 0xC0) == 0x80)
        --position;
    return position;
}

int nextBoundary(const std::string& text, int position) {
    const int size = static_cast<int>(text.size());
    if (position >= size)
        return size;
    ++position;
    while (position < size && (static_cast<unsigned char>(text[position]) & 0xC0) == 0x80)
        ++position;
    return position;
}

// A layout of the edit's text in its font, wrapped to the text area for several lines.
class EditLayout {
public:
    EditLayout(const CFont* font, const std::string& text, int wrapWidth)
        : m_layout(pango_cairo_create_layout(detail::measuringCairo())) {
        detail::prepareLayout(m_layout);
        pango_layout_set_font_description(m_layout, detail::fontOf(font).description);
        pango_layout_set_text(m_layout, text.c_str(), static_cast<int>(text.size()));
        if (wrapWidth > 0) {
            pango_layout_set_width(m_layout, wrapWidth * PANGO_SCALE);
            pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
        } else {
            pango_layout_set_single_paragraph_mode(m_layout, TRUE);
        }
    }
    ~EditLayout() { g_object_unref(m_layout); }
    EditLayout(const EditLayout&) = delete;
    EditLayout& operator=(const EditLayout&) = delete;
    PangoLayout* get() const { return m_layout; }
    CRect caretAt(int index) const {
        PangoRectangle strong;
        pango_layout_get_cursor_pos(m_layout, index, &strong, nullptr);
        return CRect(PANGO_PIXELS(strong.x), PANGO_PIXELS(strong.y), PANGO_PIXELS(strong.x) + 1,
                     PANGO_PIXELS(strong.y + strong.height));
    }
    int indexAt(int x, int y) const {
        int index = 0, trailing = 0;
        pango_layout_xy_to_index(m_layout, x * PANGO_SCALE, y * PANGO_SCALE, &index, &trailing);
        const char* text = pango_layout_get_text(m_layout);
        const char* at = text + index;
        for (int i = 0; i < trailing && *at; ++i)
            at = g_utf8_next_char(at);
        return static_cast<int>(at - text);
    }
    int lineHeight() const {
        PangoRectangle logical;
        pango_layout_get_pixel_extents(m_layout, nullptr, &logical);
        const int lines = std::max(pango_layout_get_line_count(m_layout), 1);
        return std::max(logical.height / lines, 1);
    }

private:
    PangoLayout* m_layout;
};

} // namespace

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}

CRect CEdit::textArea() const {
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(kMargin, kMargin);
    return client;
}

void CEdit::setTextKeepingWindow(const std::string& text) {
    if (auto* data = detail::lookup(m_hWnd))
        data->text = text;
}

void CEdit::changed() {
    Invalidate(FALSE);
    notifyParent(*this, EN_CHANGE);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
    const int size = GetWindowTextLength();
    if (nStartChar < 0) {
        m_anchor = m_caret;
    } else {
        const int end = nEndChar < 0 ? size : std::min(nEndChar, size);
        m_anchor = std::min(nStartChar, size);
        m_caret = end;
    }
    if (!bNoScroll)
        scrollToCaret();
    Invalidate(FALSE);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    nStartChar = std::min(m_anchor, m_caret);
    nEndChar = std::max(m_anchor, m_caret);
}

void CEdit::eraseSelection() {
    int start, end;
    GetSel(start, end);
    if (start == end)
        return;
    std::string text = GetWindowTextString();
    text.erase(start, end - start);
    setTextKeepingWindow(text);
    m_caret = m_anchor = start;
}

void CEdit::insert(const std::string& piece) {
    std::string accepted = piece;
    if (!multiLine())
        accepted.erase(std::remove_if(accepted.begin(), accepted.end(),
                                      [](char c) { return c == '\n' || c == '\r'; }),
                       accepted.end());
    eraseSelection();
    std::string text = GetWindowTextString();
    if (text.size() + accepted.size() > m_limit)
        accepted.resize(m_limit > text.size() ? m_limit - text.size() : 0);
    text.insert(static_cast<std::size_t>(m_caret), accepted);
    setTextKeepingWindow(text);
    m_caret = m_anchor = m_caret + static_cast<int>(accepted.size());
}

void CEdit::ReplaceSel(const std::string& text, BOOL) {
    insert(text);
    scrollToCaret();
    changed();
}

void CEdit::SetReadOnly(BOOL bReadOnly) {
    ModifyStyle(bReadOnly ? 0 : ES_READONLY, bReadOnly ? ES_READONLY : 0);
    Invalidate(FALSE);
}

void CEdit::Copy() {
    int start, end;
    GetSel(start, end);
    if (start != end && services().clipboard)
        services().clipboard->setText(GetWindowTextString().substr(start, end - start));
}

void CEdit::Cut() {
    if (readOnly())
        return;
    Copy();
    Clear();
}

void CEdit::Clear() {
    int start, end;
    GetSel(start, end);
    if (readOnly() || start == end)
        return;
    eraseSelection();
    scrollToCaret();
    changed();
}

void CEdit::Paste() {
    std::string text;
    if (readOnly() || !services().clipboard || !services().clipboard->getText(text))
        return;
    ReplaceSel(text);
}

int CEdit::indexAt(CPoint point) const {
    const CRect area = textArea();
    EditLayout layout(GetFont(), GetWindowTextString(), multiLine() ? area.Width() : 0);
    return layout.indexAt(point.x - area.left + m_scrollX, point.y - area.top + m_scrollY);
}

int CEdit::lineMove(int position, int lines) const {
    const CRect area = textArea();
    EditLayout layout(GetFont(), GetWindowTextString(), multiLine() ? area.Width() : 0);
    const CRect caret = layout.caretAt(position);
    const int y = caret.top + lines * layout.lineHeight() + layout.lineHeight() / 2;
    if (y < 0)
        return 0;
    return layout.indexAt(caret.left, y);
}

int CEdit::lineEdge(int position, bool end) const {
    const CRect area = textArea();
    const std::string text = GetWindowTextString();
    if (!multiLine())
        return end ? static_cast<int>(text.size()) : 0;
    EditLayout layout(GetFont(), text, area.Width());
    int line = 0, x = 0;
    pango_layout_index_to_line_x(layout.get(), position, FALSE, &line, &x);
    PangoLayoutLine* layoutLine = pango_layout_get_line_readonly(layout.get(), line);
    if (!layoutLine)
        return position;
    if (!end)
        return layoutLine->start_index;
    int index = layoutLine->start_index + layoutLine->length;
    // A wrapped line ends before its break; a paragraph before its newline.
    while (index > layoutLine->start_index && (text[static_cast<std::size_t>(index) - 1] == '\n' ||
                                               text[static_cast<std::size_t>(index) - 1] == '\r'))
        --index;
    return index;
}

void CEdit::moveCaret(int position, bool extend) {
    m_caret = std::clamp(position, 0, GetWindowTextLength());
    if (!extend)
        m_anchor = m_caret;
    scrollToCaret();
    Invalidate(FALSE);
}

void CEdit::scrollToCaret() {
    const CRect area = textArea();
    EditLayout layout(GetFont(), GetWindowTextString(), multiLine() ? area.Width() : 0);
    const CRect caret = layout.caretAt(m_caret);
    if (multiLine()) {
        if (caret.top < m_scrollY)
            m_scrollY = caret.top;
        else if (caret.bottom > m_scrollY + area.Height())
            m_scrollY = caret.bottom - area.Height();
        m_scrollY = std::max(m_scrollY, 0);
    } else {
        if (caret.left < m_scrollX)
            m_scrollX = caret.left;
        else if (caret.left >= m_scrollX + area.Width())
            m_scrollX = caret.left - area.Width() + 1;
        m_scrollX = std::max(m_scrollX, 0);
    }
}

int CEdit::GetFirstVisibleLine() const {
    const CRect area = textArea();
    EditLayout layout(GetFont(), GetWindowTextString(), multiLine() ? area.Width() : 0);
    return m_scrollY / layout.lineHeight();
}

int CEdit::GetLineCount() const {
    const CRect area = textArea();
    EditLayout layout(GetFont(), GetWindowTextString(), multiLine() ? area.Width() : 0);
    return pango_layout_get_line_count(layout.get());
}

void CEdit::setColors(COLORREF face, COLORREF text) {
    m_face = face;
    m_textColor = text;
    if (GetSafeHwnd())
        Invalidate();
}

void CEdit::paint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const bool enabled = IsWindowEnabled();
    dc.FillSolidRect(&client, enabled && !readOnly() ? m_face : kStockFace);
    CBrush frame(RGB(122, 122, 122));
    dc.FrameRect(&client, &frame);
    const CRect area = textArea();
    cairo_t* cr = dc.getCairo();
    const std::string text = GetWindowTextString();
    EditLayout layout(GetFont(), text, multiLine() ? area.Width() : 0);
    cairo_save(cr);
    cairo_rectangle(cr, area.left, area.top, area.Width(), area.Height());
    cairo_clip(cr);
    int start, end;
    GetSel(start, end);
    const bool focused = GetFocus() == this;
    const bool showSelection = focused || (GetStyle() & ES_NOHIDESEL) != 0;
    if (start != end && showSelection) {
        for (int index = start; index < end;) {
            const int next = nextBoundary(text, index);
            const CRect a = layout.caretAt(index);
            const CRect b = layout.caretAt(next);
            if (a.top == b.top)
                dc.FillSolidRect(area.left + a.left - m_scrollX, area.top + a.top - m_scrollY,
                                 b.left - a.left, a.Height(), kStockAccent);
            index = next;
        }
    }
    PangoAttrList* attributes = pango_attr_list_new();
    if (start != end && showSelection) {
        PangoAttribute* white = pango_attr_foreground_new(0xFFFF, 0xFFFF, 0xFFFF);
        white->start_index = static_cast<guint>(start);
        white->end_index = static_cast<guint>(end);
        pango_attr_list_insert(attributes, white);
    }
    pango_layout_set_attributes(layout.get(), attributes);
    pango_attr_list_unref(attributes);
    if (enabled)
        cairo_set_source_rgb(cr, GetRValue(m_textColor) / 255.0, GetGValue(m_textColor) / 255.0,
                             GetBValue(m_textColor) / 255.0);
    else
        cairo_set_source_rgb(cr, 0.43, 0.43, 0.43);
    cairo_move_to(cr, area.left - m_scrollX, area.top - m_scrollY);
    pango_cairo_update_layout(cr, layout.get());
    pango_cairo_show_layout(cr, layout.get());
    if (focused && enabled) {
        const CRect caret = layout.caretAt(m_caret);
        dc.FillSolidRect(area.left + caret.left - m_scrollX, area.top + caret.top - m_scrollY, 1,
                         caret.Height(), RGB(0, 0, 0));
    }
    cairo_restore(cr);
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const std::string text = GetWindowTextString();
    switch (message) {
    case WM_SETTEXT:
        m_caret = m_anchor = 0;
        m_scrollX = m_scrollY = 0;
        changed();
        return TRUE;
    case WM_GETDLGCODE: {
        UINT code = DLGC_WANTCHARS | DLGC_WANTARROWS;
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (multiLine() && (GetStyle() & ES_WANTRETURN) && msg && msg->message == WM_KEYDOWN &&
            msg->wParam == VK_RETURN)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFOCUS:
        if (!multiLine())
            SetSel(0, -1);
        notifyParent(*this, EN_SETFOCUS);
        Invalidate(FALSE);
        return 0;
    case WM_KILLFOCUS:
        Invalidate(FALSE);
        notifyParent(*this, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (GetFocus() != this)
            SetFocus();
        moveCaret(indexAt(point), shift);
        m_selecting = true;
        SetCapture();
        return 0;
    case WM_MOUSEMOVE:
        if (m_selecting)
            moveCaret(indexAt(point), true);
        return 0;
    case WM_LBUTTONUP:
        if (m_selecting) {
            m_selecting = false;
            if (GetCapture() == this)
                ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        m_selecting = false;
        return 0;
    case WM_MOUSEWHEEL:
        if (!multiLine())
            return CWnd::DefWindowProc(message, wParam, lParam);
        {
            const CRect area = textArea();
            EditLayout layout(GetFont(), text, area.Width());
            PangoRectangle logical;
            pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            const int most = std::max(logical.height - area.Height(), 0);
            m_scrollY = std::clamp(m_scrollY - notches * 3 * layout.lineHeight(), 0, most);
            Invalidate(FALSE);
        }
        return TRUE;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_LEFT:
            moveCaret(m_caret != m_anchor && !shift ? std::min(m_caret, m_anchor)
                                                    : previousBoundary(text, m_caret),
                      shift);
            return 0;
        case VK_RIGHT:
            moveCaret(m_caret != m_anchor && !shift ? std::max(m_caret, m_anchor)
                                                    : nextBoundary(text, m_caret),
                      shift);
            return 0;
        case VK_UP:
            moveCaret(multiLine() ? lineMove(m_caret, -1) : previousBoundary(text, m_caret), shift);
            return 0;
        case VK_DOWN:
            moveCaret(multiLine() ? lineMove(m_caret, 1) : nextBoundary(text, m_caret), shift);
            return 0;
        case VK_HOME:
            moveCaret(control ? 0 : lineEdge(m_caret, false), shift);
            return 0;
        case VK_END:
            moveCaret(control ? static_cast<int>(text.size()) : lineEdge(m_caret, true), shift);
            return 0;
        case VK_DELETE:
            if (readOnly())
                return 0;
            if (shift) {
                Cut();
                return 0;
            }
            if (m_caret == m_anchor)
                m_anchor = nextBoundary(text, m_caret);
            Clear();
            return 0;
        case VK_INSERT:
            if (control)
                Copy();
            else if (shift)
                Paste();
            return 0;
        default:
            if (control) {
                switch (wParam) {
                case 'A':
                    SetSel(0, -1);
                    return 0;
                case 'C':
                    Copy();
                    return 0;
                case 'X':
                    Cut();
                    return 0;
                case 'V':
                    Paste();
                    return 0;
                default:
                    break;
                }
            }
            return 0;
        }
    case WM_CHAR: {
        if (readOnly() || control)
            return 0;
        const auto ch = static_cast<unsigned>(wParam);
        if (ch == 8) {
            if (m_caret == m_anchor)
                m_anchor = previousBoundary(text, m_caret);
            Clear();
            return 0;
        }
        if (ch == '\r') {
            if (multiLine())
                ReplaceSel("\n");
            return 0;
        }
        // A character beyond 16 bits comes as two halves (UTF-16), the high one first.
        if (ch >= 0xD800 && ch < 0xDC00) {
            m_highSurrogate = ch;
            return 0;
        }
        gunichar cp = ch;
        if (ch >= 0xDC00 && ch < 0xE000) {
            if (!m_highSurrogate)
                return 0;
            cp = 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (ch - 0xDC00);
        }
        m_highSurrogate = 0;
        if (cp < 0x20)
            return 0;
        char utf8[8] = {};
        g_unichar_to_utf8(cp, utf8);
        ReplaceSel(utf8);
        return 0;
    }
    case WM_ENABLE:
        Invalidate(FALSE);
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
