#include "platform/window/FontImpl.h"

#include "platform/window/FontConfig.h"
#include "platform/window/WindowSystem.h"

#include <cmath>

namespace platform::window::detail {

cairo_t* measuringCairo() {
    static cairo_t* cr = [] {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* context = cairo_create(surface);
        cairo_surface_destroy(surface);
        return context;
    }();
    return cr;
}

void prepareLayout(PangoLayout* layout) {
    // Metrics without hinting so that a text measures the same on every surface.
    static cairo_font_options_t* options = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        return o;
    }();
    PangoContext* context = pango_layout_get_context(layout);
    pango_cairo_context_set_font_options(context, options);
    pango_cairo_context_set_resolution(context, 96.0);
    pango_layout_context_changed(layout);
}

namespace {

// Pixels of em per pixel of cell height (ascent plus descent) of a face.
double emPerCellPixel(const char* face, int weight) {
    PangoFontDescription* probe = pango_font_description_from_string(face);
    pango_font_description_set_weight(probe, static_cast<PangoWeight>(weight));
    pango_font_description_set_absolute_size(probe, 100.0 * PANGO_SCALE);
    PangoLayout* layout = pango_cairo_create_layout(measuringCairo());
    prepareLayout(layout);
    PangoFontMetrics* metrics =
        pango_context_get_metrics(pango_layout_get_context(layout), probe, nullptr);
    const double cell =
        (pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) /
        static_cast<double>(PANGO_SCALE);
    pango_font_metrics_unref(metrics);
    g_object_unref(layout);
    pango_font_description_free(probe);
    return cell > 0 ? 100.0 / cell : 1.0;
}

std::shared_ptr<CFont::Impl> makeFont(const LOGFONT& logFont) {
    ensureFontAliases();
    auto impl = std::make_shared<CFont::Impl>();
    impl->logFont = logFont;
    const std::string face = logFont.lfFaceName.empty() ? "Segoe UI" : logFont.lfFaceName;
    const int weight = logFont.lfWeight > 0 ? logFont.lfWeight : FW_NORMAL;
    impl->description = pango_font_description_new();
    pango_font_description_set_family(impl->description, face.c_str());
    pango_font_description_set_weight(impl->description, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(impl->description,
                                     logFont.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    double em;
    if (logFont.lfHeight < 0)
        em = -logFont.lfHeight;
    else if (logFont.lfHeight > 0)
        em = logFont.lfHeight * emPerCellPixel(face.c_str(), weight);
    else
        em = std::floor(11.0 * displayScale());
    pango_font_description_set_absolute_size(impl->description, em * PANGO_SCALE);
    char* described = pango_font_description_to_string(impl->description);
    impl->key = std::string(described) + (logFont.lfUnderline ? " u" : "") +
                (logFont.lfStrikeOut ? " s" : "");
    g_free(described);
    return impl;
}

} // namespace

const CFont::Impl& defaultFont() {
    static std::shared_ptr<CFont::Impl> font = [] {
        LOGFONT logFont;
        logFont.lfHeight = -11;
        logFont.lfFaceName = "Segoe UI";
        return makeFont(logFont);
    }();
    return *font;
}

const CFont::Impl& fontOf(const CFont* font) {
    return font && font->impl() ? *font->impl() : defaultFont();
}

} // namespace platform::window::detail

using namespace platform::window::detail;

CFont::CFont() = default;
CFont::~CFont() = default;

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                       const char* lpszFacename) {
    LOGFONT logFont;
    logFont.lfHeight = nHeight;
    logFont.lfWidth = nWidth;
    logFont.lfEscapement = nEscapement;
    logFont.lfOrientation = nOrientation;
    logFont.lfWeight = nWeight;
    logFont.lfItalic = bItalic;
    logFont.lfUnderline = bUnderline;
    logFont.lfStrikeOut = cStrikeOut;
    logFont.lfCharSet = nCharSet;
    logFont.lfOutPrecision = nOutPrecision;
    logFont.lfClipPrecision = nClipPrecision;
    logFont.lfQuality = nQuality;
    logFont.lfPitchAndFamily = nPitchAndFamily;
    logFont.lfFaceName = lpszFacename ? lpszFacename : "";
    return CreateFontIndirect(&logFont);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
    if (!lpLogFont)
        return FALSE;
    m_impl = makeFont(*lpLogFont);
    return TRUE;
}

BOOL CFont::CreatePointFont(int nPointSize, const char* lpszFaceName) {
    LOGFONT logFont;
    logFont.lfHeight = -static_cast<int>(
        std::lround(nPointSize / 10.0 * 96.0 / 72.0 * platform::window::displayScale()));
    logFont.lfFaceName = lpszFaceName ? lpszFaceName : "";
    return CreateFontIndirect(&logFont);
}

BOOL CFont::DeleteObject() {
    const bool had = m_impl != nullptr;
    m_impl.reset();
    return had;
}

int CFont::GetLogFont(LOGFONT* pLogFont) const {
    if (!m_impl || !pLogFont)
        return 0;
    *pLogFont = m_impl->logFont;
    return 1;
}
