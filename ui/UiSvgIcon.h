#pragma once

// SVG icons: parsed once into a cache, rendered per control at its size as a flat grey.

#include "platform/window/Dc.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _RsvgHandle RsvgHandle;

std::string getUiFolder();
std::vector<std::string> listFilesRecursive(const std::string& folder);
// The parsed file, or nullptr when it is missing or unparsable (remembered as such).
RsvgHandle* getSvgIcon(const std::string& path);
void loadAllSvgIcons();

class CUiSvgIcon {
public:
    void setHandle(RsvgHandle* handle) { m_handle = handle; }
    bool hasHandle() const { return m_handle != nullptr; }

    void draw(CDC* dc, double left, double top, double right, double bottom, bool disabled);
    void draw(CDC* dc, int left, int top, int right, int bottom, bool disabled);
    void render(double width, double height, bool disabled);
    void renderSvg(cairo_t* cr, double width, double height) const;

    // The last rendering, shared between copies.
    cairo_surface_t* surface() const { return m_surface.get(); }

private:
    std::shared_ptr<cairo_surface_t> m_surface;
    double m_width = 0;
    double m_height = 0;
    bool m_disabled = false;
    RsvgHandle* m_handle = nullptr;
};
