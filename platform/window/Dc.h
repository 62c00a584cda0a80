#pragma once

// Drawing through a cairo context with the framework's device-context interface; text goes
// through Pango.

#include "platform/window/Messages.h"
#include "platform/window/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class CWnd;

struct LOGFONT {
    int lfHeight = 0; // negative: character height in pixels; positive: cell height
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    std::string lfFaceName;
};

struct TEXTMETRIC {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
};

class CFont {
public:
    CFont();
    ~CFont();
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                    BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                    BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                    const char* lpszFacename);
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    // Size in tenths of a point at 96 dpi times the display scale.
    BOOL CreatePointFont(int nPointSize, const char* lpszFaceName);
    BOOL DeleteObject();
    int GetLogFont(LOGFONT* pLogFont) const;
    bool isCreated() const { return m_impl != nullptr; }

    struct Impl;
    const Impl* impl() const { return m_impl.get(); }

private:
    std::shared_ptr<Impl> m_impl;
};

class CPen {
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct BrushData {
    COLORREF color = 0;
};
using HBRUSH = const BrushData*;

class CBrush {
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL DeleteObject();
    COLORREF color() const { return m_data.color; }
    bool isCreated() const { return m_created; }
    operator HBRUSH() const { return m_created ? &m_data : nullptr; }

private:
    BrushData m_data;
    bool m_created = false;
};

// A 32-bit bitmap with alpha, the target of memory device contexts.
class CBitmap {
public:
    CBitmap();
    ~CBitmap();
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL DeleteObject();
    cairo_surface_t* surface() const { return m_surface; }
    CSize size() const;

private:
    cairo_surface_t* m_surface = nullptr;
};

class CRgn {
public:
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    CRect rect;
};

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;

struct BLENDFUNCTION {
    BYTE BlendOp = 0;
    BYTE BlendFlags = 0;
    BYTE SourceConstantAlpha = 255;
    BYTE AlphaFormat = 0;
};
constexpr BYTE AC_SRC_OVER = 0;
constexpr BYTE AC_SRC_ALPHA = 1;

class CDC {
public:
    // A device context over a cairo context that the caller keeps alive.
    explicit CDC(cairo_t* cr);
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory context; draws once a bitmap is selected.
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    cairo_t* getCairo() const { return m_cr; }
    bool isValid() const { return m_cr != nullptr; }

    CFont* SelectObject(CFont* pFont);
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CBitmap* SelectObject(CBitmap* pBitmap);
    CFont* GetCurrentFont() const { return m_font; }

    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const { return m_bkColor; }
    int SetBkMode(int nBkMode);
    int GetBkMode() const { return m_bkMode; }

    int SaveDC();
    BOOL RestoreDC(int nSavedDC);
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);
    int ExcludeClipRect(LPCRECT lpRect);
    // nullptr resets to the area being painted.
    int SelectClipRgn(CRgn* pRgn);
    int GetClipBox(LPRECT lpRect) const;

    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    // The focus mark: every other pixel of the rectangle's frame, inverted.
    void DrawFocusRect(LPCRECT lpRect);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    BOOL Ellipse(LPCRECT lpRect);
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    BOOL Polyline(const POINT* lpPoints, int nCount);
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    // The colour at a point of a memory context (CLR_INVALID elsewhere).
    COLORREF GetPixel(int x, int y) const;
    // A vertical (or horizontal) linear gradient from first to second.
    void GradientFillRect(LPCRECT lpRect, COLORREF first, COLORREF second, bool vertical = true);

    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                DWORD dwRop);
    BOOL AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc,
                    int ySrc, int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend);
    // Paints a cairo surface (for example an ARGB picture) at its size.
    void drawSurface(cairo_surface_t* surface, int x, int y, int width, int height);

    // Text in the selected font with the framework's DrawText flags. Returns the text height
    // (from the rectangle's top to the text's bottom with DT_VCENTER or DT_BOTTOM).
    int DrawText(const std::string& text, LPRECT lpRect, UINT nFormat);
    int DrawText(const char* lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    BOOL TextOut(int x, int y, const std::string& text);
    CSize GetTextExtent(const std::string& text) const;
    BOOL GetTextMetrics(TEXTMETRIC* lpMetrics) const;

    static constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

protected:
    void attach(cairo_t* cr, bool owned, const CRect& baseClip);

private:
    struct State {
        CFont* font;
        CPen* pen;
        CBrush* brush;
        COLORREF textColor;
        COLORREF bkColor;
        int bkMode;
    };
    void setSource(COLORREF color, double alpha = 1.0) const;
    void applyBaseClip();

    cairo_t* m_cr = nullptr;
    bool m_ownsCr = false;
    CRect m_baseClip;
    bool m_hasBaseClip = false;
    CFont* m_font = nullptr;
    CPen* m_pen = nullptr;
    CBrush* m_brush = nullptr;
    CBitmap* m_bitmap = nullptr;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    CPoint m_position;
    std::vector<State> m_saved;
    bool m_isMemory = false;
    CDC* m_parent = nullptr;
};

struct PAINTSTRUCT {
    CDC* hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

// The context of the window being painted, clipped to its invalid part. Outside painting it
// draws into nothing, so measuring still works.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;
};

// A context for measuring outside painting; what it draws is not shown.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;
};

// A picture file (PNG) drawn scaled.
class CImage {
public:
    CImage();
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;
    // 0 on success, as the framework's HRESULT; a negative value when the file is unusable.
    long Load(const std::string& path);
    bool IsNull() const { return m_surface == nullptr; }
    int GetWidth() const;
    int GetHeight() const;
    BOOL Draw(CDC& dc, int x, int y, int width, int height) const;
    cairo_surface_t* surface() const { return m_surface; }

private:
    cairo_surface_t* m_surface = nullptr;
};
