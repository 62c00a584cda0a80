#pragma once

// What the time panes write into their margins.

#include "platform/window/Dc.h"

#include <string>

// "hh:mm:ss.cc", the clock of the ruler's labels and marker.
std::string formatClockHundredths(int hours, int minutes, int seconds, int hundredths);
// One line, vertically centred in a margin strip, from int(6 s) past its left.
void drawMarginText(CDC& dc, const CRect& strip, const std::string& text, CFont& font,
                    COLORREF color);
// A one-letter state sign in the accent colour, centred in a margin strip.
void drawStateLetter(CDC& dc, const CRect& strip, const char* letter, CFont& font);
