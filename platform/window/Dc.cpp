#include "platform/window/Dc.h"

#include "platform/window/FontImpl.h"
#include "platform/window/SystemState.h"
#include "platform/window/Wnd.h"

#include <algorithm>
#include <cmath>

using namespace platform::window::detail;

namespace {

constexpr double kByte = 255.0;

cairo_t* scratchCairo(int width, int height) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
    cairo_t* cr = cairo_create(surface);
    cairo_surface_destroy(surface);
    return cr;
}

} // namespace

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    style = nPenStyle;
    width = std::max(nWidth, 1);
    color = crColor;
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    m_data.color = crColor;
    m_created = true;
    return TRUE;
}

BOOL CBrush::DeleteObject() {
    const bool had = m_created;
    m_created = false;
    return had;
}

CBitmap::CBitmap() = default;

CBitmap::~CBitmap() {
    DeleteObject();
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int nWidth, int nHeight) {
    DeleteObject();
    m_surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(nWidth, 1), std::max(nHeight, 1));
    return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
}

BOOL CBitmap::DeleteObject() {
    if (!m_surface)
        return FALSE;
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    return TRUE;
}

CSize CBitmap::size() const {
    if (!m_surface)
        return {};
    return {cairo_image_surface_get_width(m_surface), cairo_image_surface_get_height(m_surface)};
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
    rect = CRect(x1, y1, x2, y2);
    rect.NormalizeRect();
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) {
    return CreateRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

CDC::CDC(cairo_t* cr) {
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    attach(cr, false,
           CRect(static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1)),
                 static_cast<int>(std::ceil(x2)), static_cast<int>(std::ceil(y2))));
}

CDC::CDC() = default;

CDC::~CDC() {
    DeleteDC();
}

void CDC::attach(cairo_t* cr, bool owned, const CRect& baseClip) {
    m_cr = cr;
    m_ownsCr = owned;
    m_baseClip = baseClip;
    m_hasBaseClip = true;
    cairo_save(m_cr);
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    DeleteDC();
    m_isMemory = true;
    m_parent = pDC;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (!m_cr)
        return FALSE;
    while (!m_saved.empty()) {
        cairo_restore(m_cr);
        m_saved.pop_back();
    }
    cairo_restore(m_cr);
    if (m_ownsCr)
        cairo_destroy(m_cr);
    m_cr = nullptr;
    return TRUE;
}

CFont* CDC::SelectObject(CFont* pFont) {
    CFont* previous = m_font;
    m_font = pFont;
    return previous;
}

CPen* CDC::SelectObject(CPen* pPen) {
    CPen* previous = m_pen;
    m_pen = pPen;
    return previous;
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
    CBrush* previous = m_brush;
    m_brush = pBrush;
    return previous;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    CBitmap* previous = m_bitmap;
    if (!m_isMemory)
        return previous;
    const bool hadContext = m_cr != nullptr;
    if (hadContext) {
        while (!m_saved.empty()) {
            cairo_restore(m_cr);
            m_saved.pop_back();
        }
        cairo_restore(m_cr);
        cairo_destroy(m_cr);
        m_cr = nullptr;
    }
    m_bitmap = pBitmap;
    if (pBitmap && pBitmap->surface()) {
        const CSize size = pBitmap->size();
        m_cr = cairo_create(pBitmap->surface());
        m_ownsCr = true;
        m_baseClip = CRect(0, 0, size.cx, size.cy);
        m_hasBaseClip = true;
        cairo_save(m_cr);
    }
    return previous;
}

COLORREF CDC::SetTextColor(COLORREF crColor) {
    const COLORREF previous = m_textColor;
    m_textColor = crColor;
    return previous;
}

COLORREF CDC::SetBkColor(COLORREF crColor) {
    const COLORREF previous = m_bkColor;
    m_bkColor = crColor;
    return previous;
}

int CDC::SetBkMode(int nBkMode) {
    const int previous = m_bkMode;
    m_bkMode = nBkMode;
    return previous;
}

int CDC::SaveDC() {
    if (!m_cr)
        return 0;
    cairo_save(m_cr);
    m_saved.push_back({m_font, m_pen, m_brush, m_textColor, m_bkColor, m_bkMode});
    return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int nSavedDC) {
    if (!m_cr || m_saved.empty())
        return FALSE;
    const std::size_t target = nSavedDC < 0 ? m_saved.size() - 1 : std::size_t(nSavedDC - 1);
    if (target >= m_saved.size())
        return FALSE;
    while (m_saved.size() > target) {
        const State saved = m_saved.back();
        m_saved.pop_back();
        cairo_restore(m_cr);
        m_font = saved.font;
        m_pen = saved.pen;
        m_brush = saved.brush;
        m_textColor = saved.textColor;
        m_bkColor = saved.bkColor;
        m_bkMode = saved.bkMode;
    }
    return TRUE;
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    if (!m_cr)
        return NULLREGION;
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x1, y1, x2 - x1, y2 - y1);
    cairo_clip(m_cr);
    CRect box;
    GetClipBox(&box);
    return box.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::IntersectClipRect(LPCRECT lpRect) {
    return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CDC::ExcludeClipRect(LPCRECT lpRect) {
    if (!m_cr)
        return NULLREGION;
    double x1, y1, x2, y2;
    cairo_clip_extents(m_cr, &x1, &y1, &x2, &y2);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x1, y1, x2 - x1, y2 - y1);
    cairo_rectangle(m_cr, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                    lpRect->bottom - lpRect->top);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(m_cr);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
    return SIMPLEREGION;
}

void CDC::applyBaseClip() {
    cairo_reset_clip(m_cr);
    if (m_hasBaseClip) {
        cairo_new_path(m_cr);
        cairo_rectangle(m_cr, m_baseClip.left, m_baseClip.top, m_baseClip.Width(),
                        m_baseClip.Height());
        cairo_clip(m_cr);
    }
}

int CDC::SelectClipRgn(CRgn* pRgn) {
    if (!m_cr)
        return NULLREGION;
    applyBaseClip();
    if (pRgn)
        return IntersectClipRect(&pRgn->rect);
    return SIMPLEREGION;
}

int CDC::GetClipBox(LPRECT lpRect) const {
    if (!m_cr) {
        *lpRect = CRect();
        return NULLREGION;
    }
    double x1, y1, x2, y2;
    cairo_clip_extents(m_cr, &x1, &y1, &x2, &y2);
    *lpRect = CRect(static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1)),
                    static_cast<int>(std::ceil(x2)), static_cast<int>(std::ceil(y2)));
    return static_cast<CRect*>(lpRect)->IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

void CDC::setSource(COLORREF color, double alpha) const {
    cairo_set_source_rgba(m_cr, GetRValue(color) / kByte, GetGValue(color) / kByte,
                          GetBValue(color) / kByte, alpha);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    FillSolidRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                  lpRect->bottom - lpRect->top, clr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    // As the framework's, this leaves the colour as the background colour.
    m_bkColor = clr;
    if (!m_cr || cx <= 0 || cy <= 0)
        return;
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x, y, cx, cy);
    setSource(clr);
    cairo_fill(m_cr);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
    if (!m_cr || !pBrush || !pBrush->isCreated())
        return;
    const COLORREF keep = m_bkColor;
    FillSolidRect(lpRect, pBrush->color());
    m_bkColor = keep;
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
    if (!m_cr || !pBrush || !pBrush->isCreated())
        return;
    const CRect r(*lpRect);
    const COLORREF keep = m_bkColor;
    FillSolidRect(r.left, r.top, r.Width(), 1, pBrush->color());
    FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, pBrush->color());
    FillSolidRect(r.left, r.top, 1, r.Height(), pBrush->color());
    FillSolidRect(r.right - 1, r.top, 1, r.Height(), pBrush->color());
    m_bkColor = keep;
}

void CDC::DrawFocusRect(LPCRECT lpRect) {
    const CRect r(*lpRect);
    if (!m_cr || r.IsRectEmpty())
        return;
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    const int w = r.Width(), h = r.Height();
    for (int i = 0; i < w; ++i) {
        if (i % 2 == 0)
            cairo_rectangle(m_cr, r.left + i, r.top, 1, 1);
        if (h > 1 && (i + h - 1) % 2 == 0)
            cairo_rectangle(m_cr, r.left + i, r.bottom - 1, 1, 1);
    }
    for (int j = 1; j < h - 1; ++j) {
        if (j % 2 == 0)
            cairo_rectangle(m_cr, r.left, r.top + j, 1, 1);
        if (w > 1 && (j + w - 1) % 2 == 0)
            cairo_rectangle(m_cr, r.right - 1, r.top + j, 1, 1);
    }
    // White by difference inverts what lies beneath.
    cairo_set_operator(m_cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(m_cr, 1, 1, 1);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
    if (!m_cr)
        return FALSE;
    const COLORREF keep = m_bkColor;
    // The framework's default brush is white and its default pen black, one pixel wide.
    const COLORREF fill = m_brush ? m_brush->color() : RGB(255, 255, 255);
    if (!m_brush || m_brush->isCreated())
        FillSolidRect(x1, y1, x2 - x1, y2 - y1, fill);
    const int width = m_pen ? m_pen->width : 1;
    const COLORREF line = m_pen ? m_pen->color : RGB(0, 0, 0);
    if (!m_pen || m_pen->style != PS_NULL) {
        FillSolidRect(x1, y1, x2 - x1, width, line);
        FillSolidRect(x1, y2 - width, x2 - x1, width, line);
        FillSolidRect(x1, y1, width, y2 - y1, line);
        FillSolidRect(x2 - width, y1, width, y2 - y1, line);
    }
    m_bkColor = keep;
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT lpRect) {
    return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::Ellipse(LPCRECT lpRect) {
    if (!m_cr)
        return FALSE;
    const CRect r(*lpRect);
    if (r.IsRectEmpty())
        return FALSE;
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    cairo_translate(m_cr, r.left + r.Width() / 2.0, r.top + r.Height() / 2.0);
    cairo_scale(m_cr, r.Width() / 2.0, r.Height() / 2.0);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(m_cr);
    setSource(m_brush ? m_brush->color() : RGB(255, 255, 255));
    cairo_fill_preserve(m_cr);
    if (!m_pen || m_pen->style != PS_NULL) {
        setSource(m_pen ? m_pen->color : RGB(0, 0, 0));
        cairo_set_line_width(m_cr, m_pen ? m_pen->width : 1);
        cairo_stroke(m_cr);
    }
    cairo_new_path(m_cr);
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y) {
    const CPoint previous = m_position;
    m_position = CPoint(x, y);
    return previous;
}

BOOL CDC::LineTo(int x, int y) {
    const CPoint from = m_position;
    m_position = CPoint(x, y);
    if (!m_cr || (m_pen && m_pen->style == PS_NULL))
        return TRUE;
    const int width = m_pen ? m_pen->width : 1;
    const COLORREF color = m_pen ? m_pen->color : RGB(0, 0, 0);
    // The end point itself is not drawn, as with the framework's lines.
    const bool solid = !m_pen || m_pen->style == PS_SOLID;
    if (solid && from.y == y) {
        const int left = std::min(from.x, x) + (x < from.x ? 1 : 0);
        cairo_new_path(m_cr);
        cairo_rectangle(m_cr, left, y - width / 2, std::abs(x - from.x), width);
        setSource(color);
        cairo_fill(m_cr);
        return TRUE;
    }
    if (solid && from.x == x) {
        const int top = std::min(from.y, y) + (y < from.y ? 1 : 0);
        cairo_new_path(m_cr);
        cairo_rectangle(m_cr, x - width / 2, top, width, std::abs(y - from.y));
        setSource(color);
        cairo_fill(m_cr);
        return TRUE;
    }
    // An odd width is centred on the pixels across the line; along a level or upright line
    // the pattern starts on a pixel's edge, so that each dot covers one pixel, not two halves.
    const double offset = (width % 2) ? 0.5 : 0.0;
    const double offsetX = from.y == y ? 0.0 : offset, offsetY = from.x == x ? 0.0 : offset;
    cairo_new_path(m_cr);
    cairo_move_to(m_cr, from.x + offsetX, from.y + offsetY);
    cairo_line_to(m_cr, x + offsetX, y + offsetY);
    cairo_set_line_width(m_cr, width);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
    if (m_pen && m_pen->style == PS_DASH) {
        const double dash[] = {6.0, 2.0};
        cairo_set_dash(m_cr, dash, 2, 0);
    } else if (m_pen && m_pen->style == PS_DOT) {
        const double dot[] = {1.0, 1.0};
        cairo_set_dash(m_cr, dot, 2, 0);
    }
    setSource(color);
    cairo_stroke(m_cr);
    cairo_set_dash(m_cr, nullptr, 0, 0);
    return TRUE;
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount) {
    if (nCount < 2)
        return FALSE;
    const CPoint keep = m_position;
    MoveTo(lpPoints[0]);
    for (int i = 1; i < nCount; ++i)
        LineTo(lpPoints[i]);
    m_position = keep;
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) {
    if (!m_cr)
        return CLR_INVALID;
    const COLORREF keep = m_bkColor;
    FillSolidRect(x, y, 1, 1, crColor);
    m_bkColor = keep;
    return crColor;
}

COLORREF CDC::GetPixel(int x, int y) const {
    if (!m_cr)
        return CLR_INVALID;
    cairo_surface_t* surface = cairo_get_target(m_cr);
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return CLR_INVALID;
    double dx = x, dy = y;
    cairo_user_to_device(m_cr, &dx, &dy);
    const int px = static_cast<int>(dx), py = static_cast<int>(dy);
    cairo_surface_flush(surface);
    if (px < 0 || py < 0 || px >= cairo_image_surface_get_width(surface) ||
        py >= cairo_image_surface_get_height(surface))
        return CLR_INVALID;
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + py * cairo_image_surface_get_stride(surface);
    const auto pixel = reinterpret_cast<const std::uint32_t*>(row)[px];
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

void CDC::GradientFillRect(LPCRECT lpRect, COLORREF first, COLORREF second, bool vertical) {
    if (!m_cr)
        return;
    const CRect r(*lpRect);
    if (r.IsRectEmpty())
        return;
    cairo_pattern_t* pattern = vertical
                                   ? cairo_pattern_create_linear(r.left, r.top, r.left, r.bottom)
                                   : cairo_pattern_create_linear(r.left, r.top, r.right, r.top);
    cairo_pattern_add_color_stop_rgb(pattern, 0, GetRValue(first) / kByte, GetGValue(first) / kByte,
                                     GetBValue(first) / kByte);
    cairo_pattern_add_color_stop_rgb(pattern, 1, GetRValue(second) / kByte,
                                     GetGValue(second) / kByte, GetBValue(second) / kByte);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, r.left, r.top, r.Width(), r.Height());
    cairo_set_source(m_cr, pattern);
    cairo_fill(m_cr);
    cairo_pattern_destroy(pattern);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD) {
    if (!m_cr || !pSrcDC || !pSrcDC->m_cr)
        return FALSE;
    cairo_surface_t* source = cairo_get_target(pSrcDC->m_cr);
    cairo_surface_flush(source);
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x, y, nWidth, nHeight);
    cairo_clip(m_cr);
    cairo_set_source_surface(m_cr, source, x - xSrc, y - ySrc);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
    return TRUE;
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc,
                     int ySrc, int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend) {
    if (!m_cr || !pSrcDC || !pSrcDC->m_cr || nSrcWidth <= 0 || nSrcHeight <= 0)
        return FALSE;
    cairo_surface_t* source = cairo_get_target(pSrcDC->m_cr);
    cairo_surface_flush(source);
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, xDest, yDest, nDestWidth, nDestHeight);
    cairo_clip(m_cr);
    cairo_translate(m_cr, xDest, yDest);
    cairo_scale(m_cr, static_cast<double>(nDestWidth) / nSrcWidth,
                static_cast<double>(nDestHeight) / nSrcHeight);
    cairo_set_source_surface(m_cr, source, -xSrc, -ySrc);
    cairo_paint_with_alpha(m_cr, blend.SourceConstantAlpha / kByte);
    cairo_restore(m_cr);
    return TRUE;
}

void CDC::drawSurface(cairo_surface_t* surface, int x, int y, int width, int height) {
    if (!m_cr || !surface || width <= 0 || height <= 0)
        return;
    const int sw = cairo_image_surface_get_width(surface);
    const int sh = cairo_image_surface_get_height(surface);
    if (sw <= 0 || sh <= 0)
        return;
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x, y, width, height);
    cairo_clip(m_cr);
    cairo_translate(m_cr, x, y);
    cairo_scale(m_cr, static_cast<double>(width) / sw, static_cast<double>(height) / sh);
    cairo_set_source_surface(m_cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_BEST);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
}

CPaintDC::CPaintDC(CWnd* pWnd) {
    SystemState& s = state();
    for (auto it = s.painting.rbegin(); it != s.painting.rend(); ++it) {
        if (pWnd && it->hwnd == pWnd->m_hWnd) {
            attach(it->cr, false, it->clip);
            m_ps.hdc = this;
            m_ps.rcPaint = it->clip;
            return;
        }
    }
    CRect client;
    if (pWnd)
        pWnd->GetClientRect(&client);
    attach(scratchCairo(1, 1), true, client);
    m_ps.hdc = this;
    m_ps.rcPaint = client;
}

CPaintDC::~CPaintDC() = default;

CClientDC::CClientDC(CWnd* pWnd) {
    CRect client;
    if (pWnd)
        pWnd->GetClientRect(&client);
    attach(scratchCairo(1, 1), true, client);
}

CClientDC::~CClientDC() = default;

CImage::CImage() = default;

CImage::~CImage() {
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

long CImage::Load(const std::string& path) {
    if (m_surface) {
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return -1;
    }
    m_surface = surface;
    return 0;
}

int CImage::GetWidth() const {
    return m_surface ? cairo_image_surface_get_width(m_surface) : 0;
}

int CImage::GetHeight() const {
    return m_surface ? cairo_image_surface_get_height(m_surface) : 0;
}

BOOL CImage::Draw(CDC& dc, int x, int y, int width, int height) const {
    if (!m_surface)
        return FALSE;
    dc.drawSurface(m_surface, x, y, width, height);
    return TRUE;
}
