#include "platform/window/Dc.h"

#include "platform/window/FontImpl.h"
#include "platform/window/TextLayouts.h"

#include <algorithm>
#include <string>
#include <unordered_map>

using namespace platform::window::detail;

namespace {

struct PreparedText {
    std::string text;
    int underlineStart = -1; // byte index of the mnemonic character
    int underlineEnd = -1;
};

// "&x" underlines x and "&&" shows one ampersand, unless DT_NOPREFIX.
PreparedText removePrefixes(const std::string& text) {
    PreparedText prepared;
    prepared.text.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            prepared.text.push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '&') {
            prepared.text.push_back('&');
            ++i;
            continue;
        }
        if (i + 1 < text.size() && prepared.underlineStart < 0) {
            prepared.underlineStart = static_cast<int>(prepared.text.size());
            std::size_t end = i + 2;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                ++end;
            prepared.underlineEnd = prepared.underlineStart + static_cast<int>(end - i - 1);
        }
    }
    return prepared;
}

CRect extentsOf(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    return CRect(logical.x, logical.y, logical.x + logical.width, logical.y + logical.height);
}

class Layout {
public:
    explicit Layout(cairo_t* cr) : m_layout(pango_cairo_create_layout(cr)) {
        prepareLayout(m_layout);
    }
    ~Layout() {
        if (m_layout)
            g_object_unref(m_layout);
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    void set(const CFont::Impl& font, const PreparedText& text) {
        pango_layout_set_font_description(m_layout, font.description);
        pango_layout_set_text(m_layout, text.text.c_str(), static_cast<int>(text.text.size()));
        PangoAttrList* attributes = pango_attr_list_new();
        if (font.logFont.lfUnderline)
            pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.logFont.lfStrikeOut)
            pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        if (text.underlineStart >= 0) {
            PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
            underline->start_index = static_cast<guint>(text.underlineStart);
            underline->end_index = static_cast<guint>(text.underlineEnd);
            pango_attr_list_insert(attributes, underline);
        }
        pango_layout_set_attributes(m_layout, attributes);
        pango_attr_list_unref(attributes);
    }
    void setText(const std::string& text) {
        pango_layout_set_text(m_layout, text.c_str(), static_cast<int>(text.size()));
    }
    int width() const { return extentsOf(m_layout).Width(); }
    PangoLayout* get() const { return m_layout; }
    // Hands the reference on.
    PangoLayout* release() {
        PangoLayout* layout = m_layout;
        m_layout = nullptr;
        return layout;
    }

private:
    PangoLayout* m_layout;
};

std::size_t previousCharacter(const std::string& text, std::size_t end) {
    if (end == 0)
        return 0;
    --end;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

// Keeps the last path element whole and shortens what comes before it.
bool fitPath(Layout& layout, const std::string& text, int width, std::string& fitted) {
    const std::size_t separator = text.find_last_of("/\\");
    if (separator == std::string::npos)
        return false;
    const std::string tail = text.substr(separator);
    std::size_t keep = separator;
    while (keep > 0) {
        keep = previousCharacter(text, keep);
        fitted = text.substr(0, keep) + "..." + tail;
        layout.setText(fitted);
        if (layout.width() <= width)
            return true;
    }
    fitted = "..." + tail;
    layout.setText(fitted);
    return layout.width() <= width;
}

constexpr UINT kEllipses = DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS;
// The format bits that change a layout; the others only place it.
constexpr UINT kLayoutFormat =
    DT_SINGLELINE | DT_WORDBREAK | DT_CALCRECT | DT_CENTER | DT_RIGHT | kEllipses | DT_NOPREFIX;

// The text as DrawText shows it in a rectangle of the width.
TextLayout layOut(cairo_t* cr, const CFont::Impl& font, const std::string& text, UINT nFormat,
                  int width) {
    Layout layout(cr);
    const PreparedText prepared =
        (nFormat & DT_NOPREFIX) ? PreparedText{text, -1, -1} : removePrefixes(text);
    layout.set(font, prepared);
    PangoLayout* pl = layout.get();

    const bool singleLine = (nFormat & DT_SINGLELINE) != 0;
    const bool wordBreak = !singleLine && (nFormat & DT_WORDBREAK);
    const bool calculate = (nFormat & DT_CALCRECT) != 0;
    pango_layout_set_single_paragraph_mode(pl, singleLine);
    if (nFormat & DT_CENTER)
        pango_layout_set_alignment(pl, PANGO_ALIGN_CENTER);
    else if (nFormat & DT_RIGHT)
        pango_layout_set_alignment(pl, PANGO_ALIGN_RIGHT);
    bool widthSet = false;
    if (wordBreak) {
        pango_layout_set_width(pl, width * PANGO_SCALE);
        pango_layout_set_wrap(pl, PANGO_WRAP_WORD_CHAR);
        widthSet = true;
    }
    if (!calculate && (nFormat & kEllipses) && layout.width() > width) {
        std::string fitted;
        if ((nFormat & DT_PATH_ELLIPSIS) && fitPath(layout, prepared.text, width, fitted)) {
            layout.setText(fitted);
        } else {
            if (nFormat & DT_PATH_ELLIPSIS)
                layout.setText(prepared.text);
            pango_layout_set_width(pl, width * PANGO_SCALE);
            const bool middle = (nFormat & DT_PATH_ELLIPSIS) &&
                                prepared.text.find_first_of("/\\") == std::string::npos;
            pango_layout_set_ellipsize(pl, middle ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
            widthSet = true;
        }
    }
    return {layout.release(), widthSet};
}

// The layout kept from an earlier paint, brought up to the context's target when that
// differs from the one it was laid out for, or laid out now and kept.
TextLayout& keptLayout(cairo_t* cr, const CFont::Impl& font, const std::string& text, UINT nFormat,
                       int width) {
    const bool singleLine = (nFormat & DT_SINGLELINE) != 0;
    const bool wordBreak = !singleLine && (nFormat & DT_WORDBREAK);
    const bool fitted = !(nFormat & DT_CALCRECT) && (nFormat & kEllipses);
    const TextLayoutKey key{text, font.key, nFormat & kLayoutFormat,
                            wordBreak || fitted ? width : 0};
    TextLayouts& layouts = threadTextLayouts();
    const LayoutTarget target = layoutTargetOf(cr);
    if (TextLayout* found = layouts.find(key)) {
        if (!(found->target == target)) {
            pango_cairo_update_layout(cr, found->layout);
            found->target = target;
        }
        return *found;
    }
    TextLayout& made = layouts.keep(key, layOut(cr, font, text, nFormat, width));
    made.target = target;
    return made;
}

// Measured again only when Pango laid the text out anew (for a target of other font options).
const CRect& extentsOf(TextLayout& kept) {
    const guint serial = pango_layout_get_serial(kept.layout);
    if (serial != kept.serial) {
        kept.extents = extentsOf(kept.layout);
        kept.serial = serial;
    }
    return kept.extents;
}

} // namespace

int CDC::DrawText(const char* lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    const std::string text = nCount < 0 ? std::string(lpszString) : std::string(lpszString, nCount);
    return DrawText(text, lpRect, nFormat);
}

int CDC::DrawText(const std::string& text, LPRECT lpRect, UINT nFormat) {
    CRect& rect = *static_cast<CRect*>(lpRect);
    const bool singleLine = (nFormat & DT_SINGLELINE) != 0;
    const bool calculate = (nFormat & DT_CALCRECT) != 0;
    const int width = std::max(rect.Width(), 0);
    TextLayout& kept =
        keptLayout(m_cr ? m_cr : measuringCairo(), fontOf(m_font), text, nFormat, width);
    PangoLayout* pl = kept.layout;
    const bool widthSet = kept.widthSet;

    const CRect extents = extentsOf(kept);
    const int textWidth = extents.Width();
    const int textHeight = extents.Height();
    if (calculate) {
        rect.right = rect.left + (widthSet ? extents.right : textWidth);
        rect.bottom = rect.top + textHeight;
        return textHeight;
    }

    int x = rect.left;
    if (!widthSet) {
        if (nFormat & DT_CENTER)
            x = rect.left + (width - textWidth) / 2;
        else if (nFormat & DT_RIGHT)
            x = rect.right - textWidth;
        x -= extents.left;
    }
    int y = rect.top;
    if (singleLine) {
        if (nFormat & DT_VCENTER)
            y = rect.top + (rect.Height() - textHeight) / 2;
        else if (nFormat & DT_BOTTOM)
            y = rect.bottom - textHeight;
    }
    if (m_cr) {
        cairo_save(m_cr);
        if (!(nFormat & DT_NOCLIP)) {
            cairo_new_path(m_cr);
            cairo_rectangle(m_cr, rect.left, rect.top, rect.Width(), rect.Height());
            cairo_clip(m_cr);
        }
        if (m_bkMode == OPAQUE) {
            cairo_new_path(m_cr);
            cairo_rectangle(m_cr, x + extents.left, y, textWidth, textHeight);
            setSource(m_bkColor);
            cairo_fill(m_cr);
        }
        setSource(m_textColor);
        cairo_move_to(m_cr, x, y - extents.top);
        pango_cairo_show_layout(m_cr, pl);
        cairo_new_path(m_cr);
        cairo_restore(m_cr);
    }
    if (singleLine && (nFormat & (DT_VCENTER | DT_BOTTOM)))
        return y - rect.top + textHeight;
    return textHeight;
}

BOOL CDC::TextOut(int x, int y, const std::string& text) {
    CRect rect(x, y, x + 100000, y + 100000);
    DrawText(text, &rect, DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP);
    return TRUE;
}

CSize CDC::GetTextExtent(const std::string& text) const {
    // Shared with DrawText of the same text on a single line.
    TextLayout& kept = keptLayout(m_cr ? m_cr : measuringCairo(), fontOf(m_font), text,
                                  DT_SINGLELINE | DT_NOPREFIX, 0);
    const CRect extents = extentsOf(kept);
    return {extents.Width(), extents.Height()};
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* lpMetrics) const {
    const CFont::Impl& font = fontOf(m_font);
    // Unhinted metrics do not depend on the target; Pango measures a sample text for them.
    thread_local std::unordered_map<std::string, TEXTMETRIC> measured;
    if (const auto found = measured.find(font.key); found != measured.end()) {
        *lpMetrics = found->second;
        return TRUE;
    }
    Layout layout(m_cr ? m_cr : measuringCairo());
    PangoFontMetrics* metrics = pango_context_get_metrics(pango_layout_get_context(layout.get()),
                                                          font.description, nullptr);
    const auto toPixels = [](int units) { return (units + PANGO_SCALE / 2) / PANGO_SCALE; };
    TEXTMETRIC result;
    result.tmAscent = toPixels(pango_font_metrics_get_ascent(metrics));
    result.tmDescent = toPixels(pango_font_metrics_get_descent(metrics));
    result.tmHeight = result.tmAscent + result.tmDescent;
    result.tmAveCharWidth = toPixels(pango_font_metrics_get_approximate_char_width(metrics));
    result.tmMaxCharWidth = result.tmAveCharWidth * 2;
    result.tmWeight = font.logFont.lfWeight;
    pango_font_metrics_unref(metrics);
    if (measured.size() >= 256)
        measured.clear();
    measured.emplace(font.key, result);
    *lpMetrics = result;
    return TRUE;
}
