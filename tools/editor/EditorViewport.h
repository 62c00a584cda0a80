#pragma once

#include "tools/editor/EditorFileEntry.h"

// The visible window of the open file: zoom, scroll and the pointer's time. Every change
// keeps the view inside [0, 1] with its width.
namespace editor_viewport {

// Shifts the view back into [0, 1] keeping its width (at most 1).
void clampView(CEditorFileEntry& entry);
// The time (fraction of the file) under a pointer at fraction x of the waveform's width.
double timeAt(const CEditorFileEntry& entry, double x);
// Reached when a visible frame is 6 or more of `pixels` wide.
bool isMaxZoom(const CEditorFileEntry& entry, int pixels);
// The zoom buttons and keys: x 2 (below the maximum) or / 2 (not below 1) about the centre.
void zoomAboutCentre(CEditorFileEntry& entry, bool in, int pixels);
// The wheel: x 1.1 or x 0.9 (not below 1), the time under the pointer x staying in place.
void zoomAtPointer(CEditorFileEntry& entry, bool in, double x, int pixels);
void zoomFull(CEditorFileEntry& entry);
// The view becomes the selection (when there is one).
void zoomToSelection(CEditorFileEntry& entry);
// Moves the view by a part of its width.
void scrollBy(CEditorFileEntry& entry, double widths);
// Puts the view's start at `at` keeping its width.
void moveViewTo(CEditorFileEntry& entry, double at);

} // namespace editor_viewport
