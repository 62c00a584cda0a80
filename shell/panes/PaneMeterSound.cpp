/*
 * Draws two vertical output level bars at the left and a row of spectrum columns placed from the
 * right edge. The levels and bands are read from the mixer within OnPaint and nothing is kept
 * between paints.
 */
#include "shell/panes/PaneMeterSound.h"

#include "core/engine/AudioMixer.h"
#include "core/engine/SpectrumBands.h"
#include "core/model/OrvenDoc.h"
#include "ui/Drawing.h"
#include "ui/PaintBuffer.h"
#include "ui/Theme.h"

#include <array>
#include <cmath>

CPaneMeterSound::CPaneMeterSound() {
    mapHandler<WM_PAINT>(&CPaneMeterSound::OnPaint);
}

// An exponent below 1 lifts quiet bands so they can be seen: at h = 100 a value of 0.125 gives 24
// pixels instead of 12, while 0 and 1 still give 0 and h.
int CPaneMeterSound::columnHeight(int h, double value) {
    return static_cast<int>(h * std::pow(value, 0.67));
}

void CPaneMeterSound::OnPaint() {
    CPaintBuffer buffer(this);
    CDC& dc = buffer.dc();
    m_face.paint(dc, buffer.client().Size(), [this](CDC& face) {
        drawBox(&face, drawBarArea(&face), kUiFrameGrey, kUiDialogGradient, 1, 0, 1.0);
    });
    const CRect r = barRect;

    const bool playing = session().isPlaying;
    double left = 0, right = 0;
    // Zeroed, so a stopped session shows empty columns. While playing, bands refers to this array
    // and receives the spectrum in it.
    std::array<double, kBands> values{};
    if (playing) {
        mixer().getOutputLevel(left, right);
        CSpectrumBands bands{kBands, values.data()};
        mixer().getSpectrum(bands);
    }

    const CColor background(45);
    const CColor border(255, 150, 0);
    const int barWidth = scaledPixels(10);
    const CRect leftBar(r.left + scaledPixels(10), r.top + scaledPixels(8),
                        r.left + scaledPixels(10) + barWidth,
                        r.bottom + scaledPixels(8) - scaledPixels(16));
    CRect rightBar = leftBar;
    rightBar.OffsetRect(barWidth + scaledPixels(2), 0);
    drawLevelMeterBar(&dc, left, leftBar, background, 0.5, border, true, true);
    drawLevelMeterBar(&dc, right, rightBar, background, 0.5, border, true, true);

    const int d = scaledPixels(16);
    const int f = scaledPixels(10);
    // Integer division keeps the columns equally wide. Unscaled and 400 pixels wide, the pitch is
    // 352 / 24 = 14, each column is 10 wide, and the first starts at 400 - 336 - 10 = 54.
    const int pitch = (r.right - scaledPixels(22) - r.left - f - d) / kBands;
    const int width = pitch - scaledPixels(4);
    const int h = r.bottom - 2 * (d / 2) - r.top;
    const int bottom = r.bottom - d / 2;
    const int top = r.top + d / 2;
    int x = r.right - r.left - kBands * pitch - f;
    for (int i = 0; i < kBands; ++i, x += pitch) {
        const int filled = columnHeight(h, values[i]);
        dc.FillSolidRect(x, bottom - filled, width, filled, RGB(255, 150, 0));
        // Fills the rest of the column above the value, so the two rectangles together cover h.
        dc.FillSolidRect(x, top, width, bottom - filled - top, RGB(80, 80, 80));
    }
}
