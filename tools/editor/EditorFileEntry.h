#pragma once

#include "tools/editor/EditorSampleBuffer.h"

#include <cstdint>
#include <string>

// The open file of the sound editor: its frames at its own rate with the window's view and
// selection as fractions of the file (EditorFrames.h). Equal selection ends are no
// selection; their common value is the cursor.
struct CEditorFileEntry {
    std::string path;
    double duration = 0.0;
    std::uint32_t frames = 0;
    int rate = 44100;
    int qualityIndex = 2;
    int formatType = 0; // TypeExportFormat
    int compression = 3;
    int sampleType = 0;
    bool stereo = true;
    CEditorSampleBuffer samples;
    double viewStart = 0.0;
    double viewEnd = 1.0;
    double selectionStart = 0.0;
    double selectionEnd = 0.0;
    double zoom = 1.0;
    bool modified = false;

    bool hasSelection() const { return selectionStart != selectionEnd; }
};
