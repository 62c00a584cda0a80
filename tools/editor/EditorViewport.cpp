/*
 * Moves and resizes the view, a pair of fractions of the file, and keeps zoom as the inverse of
 * its width. The zoom steps set zoom first, derive the view from it and let clampView shift it
 * back into the file; zoomToSelection goes the other way. clampView leaves zoom alone.
 */
#include "tools/editor/EditorViewport.h"

#include "tools/editor/EditorFrames.h"

#include <algorithm>

namespace editor_viewport {

void clampView(CEditorFileEntry& entry) {
    // Limited first, so that the upper bound 1 - width below cannot be negative. A view of 0.9 to
    // 1.15 becomes 0.75 to 1.
    const double width = std::min(1.0, entry.viewEnd - entry.viewStart);
    entry.viewStart = std::clamp(entry.viewStart, 0.0, 1.0 - width);
    entry.viewEnd = entry.viewStart + width;
}

double timeAt(const CEditorFileEntry& entry, double x) {
    return entry.viewStart + x * (entry.viewEnd - entry.viewStart);
}

bool isMaxZoom(const CEditorFileEntry& entry, int pixels) {
    // Both end frames are visible, hence the + 1: frames 100 to 199 are 100, and 600 pixels reach
    // the limit.
    const double visible = static_cast<double>(editorFrameOf(entry.viewEnd, entry.frames)) -
                           editorFrameOf(entry.viewStart, entry.frames) + 1;
    return pixels / visible >= 6.0;
}

void moveViewTo(CEditorFileEntry& entry, double at) {
    const double width = entry.viewEnd - entry.viewStart;
    entry.viewStart = at;
    entry.viewEnd = at + width;
    clampView(entry);
}

void zoomAboutCentre(CEditorFileEntry& entry, bool in, int pixels) {
    if (in && isMaxZoom(entry, pixels))
        return;
    entry.zoom = in ? entry.zoom * 2 : std::max(1.0, entry.zoom / 2);
    const double centre = (entry.viewStart + entry.viewEnd) / 2;
    entry.viewStart = centre - 1 / (2 * entry.zoom);
    entry.viewEnd = centre + 1 / (2 * entry.zoom);
    clampView(entry);
}

void zoomAtPointer(CEditorFileEntry& entry, bool in, double x, int pixels) {
    if (in && isMaxZoom(entry, pixels))
        return;
    const double pointer = timeAt(entry, x);
    entry.zoom = std::max(1.0, entry.zoom * (in ? 1.1 : 0.9));
    // Solves pointer = start + x / zoom for the start; the pointer's time shifts only if clampView
    // has to move the view.
    entry.viewStart = pointer - x / entry.zoom;
    entry.viewEnd = entry.viewStart + 1 / entry.zoom;
    clampView(entry);
}

void zoomFull(CEditorFileEntry& entry) {
    entry.zoom = 1.0;
    entry.viewStart = 0.0;
    entry.viewEnd = 1.0;
}

void zoomToSelection(CEditorFileEntry& entry) {
    if (!entry.hasSelection())
        return;
    // The two ends may come in either order.
    entry.viewStart = std::min(entry.selectionStart, entry.selectionEnd);
    entry.viewEnd = std::max(entry.selectionStart, entry.selectionEnd);
    entry.zoom = 1 / (entry.viewEnd - entry.viewStart);
}

void scrollBy(CEditorFileEntry& entry, double widths) {
    moveViewTo(entry, entry.viewStart + widths * (entry.viewEnd - entry.viewStart));
}

} // namespace editor_viewport
