#include "ui/UiSvgIcon.h"

#include "core/base/Folders.h"
#include "ui/Drawing.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>

namespace {

constexpr double kMinimumSide = 5;
constexpr double kSupersampleArea = 1600;
constexpr double kSupersample = 1.5;

struct HandleRelease {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};

// Every icon file parsed so far, by its full path; a file that failed stays as nullptr.
std::map<std::string, std::unique_ptr<RsvgHandle, HandleRelease>> g_svgIconCache;

void intrinsicSize(RsvgHandle* handle, double& width, double& height) {
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 &&
        height > 0)
        return;
    // Without absolute sizes the view box gives the drawing's own units.
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox,
                                         &viewBox);
    width = hasViewBox && viewBox.width > 0 ? viewBox.width : 24;
    height = hasViewBox && viewBox.height > 0 ? viewBox.height : 24;
}

void renderDocument(RsvgHandle* handle, cairo_t* cr, double width, double height) {
    const RsvgRectangle viewport{0, 0, width, height};
    GError* error = nullptr;
    rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (error)
        g_error_free(error);
}

bool endsWithSvg(const std::string& path) {
    if (path.size() < 5)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".svg";
}

} // namespace

std::string getUiFolder() {
    return getInstallPath() + "/UI";
}

std::vector<std::string> listFilesRecursive(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string path = folder + "/" + entry.path().filename().string();
        if (entry.is_directory(error)) {
            std::vector<std::string> inner = listFilesRecursive(path);
            files.insert(files.end(), inner.begin(), inner.end());
        } else {
            files.push_back(path);
        }
    }
    return files;
}

RsvgHandle* getSvgIcon(const std::string& path) {
    if (auto it = g_svgIconCache.find(path); it != g_svgIconCache.end())
        return it->second.get();
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), nullptr);
    g_svgIconCache[path].reset(handle);
    return handle;
}

void loadAllSvgIcons() {
    for (const std::string& path : listFilesRecursive(getUiFolder()))
        if (endsWithSvg(path))
            getSvgIcon(path);
}

void CUiSvgIcon::draw(CDC* dc, double left, double top, double right, double bottom,
                      bool disabled) {
    const double width = right - left;
    const double height = bottom - top;
    if (width < kMinimumSide || height < kMinimumSide || !m_handle || !dc)
        return;
    render(width, height, disabled);
    if (!m_surface)
        return;
    cairo_t* cr = dc->getCairo();
    if (!cr)
        return;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, left, top, std::ceil(width), std::ceil(height));
    cairo_clip(cr);
    cairo_set_source_surface(cr, m_surface.get(), left, top);
    cairo_paint(cr);
    cairo_restore(cr);
}

void CUiSvgIcon::draw(CDC* dc, int left, int top, int right, int bottom, bool disabled) {
    draw(dc, static_cast<double>(left), static_cast<double>(top), static_cast<double>(right),
         static_cast<double>(bottom), disabled);
}

void CUiSvgIcon::render(double width, double height, bool disabled) {
    const CColor tint(disabled ? 160 : 230);
    if (width < kMinimumSide || height < kMinimumSide || !m_handle)
        return;
    if (m_surface && width == m_width && height == m_height && disabled == m_disabled)
        return;
    cairo_surface_t* raw =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(width)),
                                   static_cast<int>(std::ceil(height)));
    std::shared_ptr<cairo_surface_t> surface(raw, cairo_surface_destroy);
    cairo_t* cr = cairo_create(raw);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    renderSvg(cr, width, height);
    fillThroughMask(cr, 0, 0, width, height, tint);
    cairo_destroy(cr);
    cairo_surface_flush(raw);
    m_surface = std::move(surface);
    m_width = width;
    m_height = height;
    m_disabled = disabled;
}

void CUiSvgIcon::renderSvg(cairo_t* cr, double width, double height) const {
    if (!m_handle)
        return;
    double intrinsicWidth = 0, intrinsicHeight = 0;
    intrinsicSize(m_handle, intrinsicWidth, intrinsicHeight);
    if (width * height < kSupersampleArea) {
        const int bigWidth = static_cast<int>(kSupersample * width);
        const int bigHeight = static_cast<int>(kSupersample * height);
        cairo_surface_t* big = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bigWidth, bigHeight);
        cairo_t* bigCr = cairo_create(big);
        cairo_scale(bigCr, kSupersample * width / intrinsicWidth,
                    kSupersample * height / intrinsicHeight);
        renderDocument(m_handle, bigCr, intrinsicWidth, intrinsicHeight);
        cairo_destroy(bigCr);
        cairo_surface_flush(big);
        cairo_save(cr);
        cairo_scale(cr, 1 / kSupersample, 1 / kSupersample);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(big);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_BEST);
        cairo_set_source(cr, pattern);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_pattern_destroy(pattern);
        cairo_restore(cr);
        cairo_surface_destroy(big);
        return;
    }
    cairo_save(cr);
    cairo_scale(cr, width / intrinsicWidth, height / intrinsicHeight);
    renderDocument(m_handle, cr, intrinsicWidth, intrinsicHeight);
    cairo_restore(cr);
}
