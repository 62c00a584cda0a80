#pragma once

#include "testsupport/display/Screenshot.h"

#include <filesystem>
#include <string>

namespace testsupport::display {

enum class TextLayout { Line, Block };

// The text tesseract reads in a part of a screenshot, cropped and upscaled: one line, or
// a block of lines joined by "\n"; runs of spaces become one, and the ends are trimmed.
// The picture it read is kept in folder as name.pgm, for looking at after a failure.
std::string ocrText(const Screenshot& shot, Rect part, TextLayout layout,
                    const std::filesystem::path& folder, const std::string& name = "ocr");

} // namespace testsupport::display
