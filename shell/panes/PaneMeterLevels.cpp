/*
 * Draws two horizontal output level bars above a row with the processor load as text and bar.
 * Values are fetched from the mixer inside OnPaint, so the display moves only as often as the pane
 * is repainted.
 */
#include "shell/panes/PaneMeterLevels.h"

#include "core/base/TimeTexts.h"
#include "core/engine/AudioMixer.h"
#include "core/model/OrvenDoc.h"
#include "ui/Drawing.h"
#include "ui/PaintBuffer.h"
#include "ui/Theme.h"

CPaneMeterLevels::CPaneMeterLevels() {
    mapHandler<WM_CREATE>(&CPaneMeterLevels::OnCreate);
    mapHandler<WM_PAINT>(&CPaneMeterLevels::OnPaint);
}

int CPaneMeterLevels::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CAppPane::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_textHeight = static_cast<int>(g_dpiScale * kUiFontSize);
    // Dividing the whole-pixel height by the scale again gives the font a size that matches the
    // row height OnPaint uses.
    createUiFont(m_font, m_textHeight / g_dpiScale, false);
    return 0;
}

std::string CPaneMeterLevels::cpuText(double load) {
    return formatStdString("CPU %d%% ", static_cast<int>(load * 100));
}

void CPaneMeterLevels::OnPaint() {
    CPaintBuffer buffer(this);
    CDC& dc = buffer.dc();
    m_face.paint(dc, buffer.client().Size(), [this](CDC& face) {
        drawBox(&face, drawBarArea(&face), kUiFrameGrey, kUiDialogGradient, 1, 0, 1.0);
    });
    const CRect r = barRect;

    // When nothing plays these stay 0, so the bars are empty and the text reads "CPU 0% ".
    double load = 0, left = 0, right = 0;
    if (session().isPlaying) {
        load = mixer().getCpuLoad();
        mixer().getOutputLevel(left, right);
    }
    const int m = scaledPixels(6);
    const int th = m_textHeight;
    // Two bars share what three margins, the text row and a small gap leave. Unscaled, with a bar
    // rectangle from 0 to 100 and text 12 high, each gets (100 - 18 - 12 - 3) / 2 = 33: the right
    // level at 6 to 39, the left at 43 to 76, the text at 82 to 94.
    const int k = (r.bottom - 3 * m - r.top - th - scaledPixels(3)) / 2;
    const CRect textRow(m, r.bottom - m - th, r.right - m, r.bottom - m);
    const CRect rightBar(m, r.top + m, r.right - r.left - m, r.top + m + k);
    const CRect leftBar(m, textRow.top - m - k, r.right - r.left - m, textRow.top - m);

    dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(180, 180, 180));
    CRect text = textRow;
    dc.DrawText(cpuText(load), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // Placed after the widest text, so the bar keeps its edge when the percentage grows.
    const CRect loadBar(textRow.left + dc.GetTextExtent(cpuText(1.0)).cx, textRow.top,
                        textRow.right, textRow.bottom);

    const CColor background(45);
    const CColor border(255, 150, 0);
    drawLevelMeterBar(&dc, right, rightBar, background, 0.5, border, false, true);
    drawLevelMeterBar(&dc, left, leftBar, background, 0.5, border, false, true);
    drawLevelMeterBar(&dc, load, loadBar, background, 0.5, border, false, false);
}
