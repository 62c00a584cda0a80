/*
 * Draws the client area of the sound editor window from the current file entry, the player
 * position and the mouse state, without changing the model. OnPaint composes the picture in an
 * off-screen buffer, back to front, and calls one method for each region of m_regions. View,
 * selection and playback position are fractions of the file; xOf turns them into pixels, either
 * directly for the overview strip or after mapping them through the visible part for the waveform.
 * The readout and info painters draw the same strings that readoutText and infoText return, so a
 * change of those formats shows up in the window too.
 */
#include "tools/editor/DlgEditor.h"

#include "core/base/FileNames.h"
#include "core/base/TimeTexts.h"
#include "tools/editor/EditorFrames.h"
#include "ui/PaintBuffer.h"
#include "ui/Theme.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const COLORREF kOrange = RGB(255, 150, 0);
const COLORREF kOrangeDim = RGB(213, 142, 41);
const COLORREF kSelectionFill = RGB(90, 77, 60);

COLORREF grey(int level) {
    return RGB(level, level, level);
}

void line(CDC& dc, int x1, int y1, int x2, int y2, COLORREF color, int style = PS_SOLID,
          int width = 1) {
    CPen pen(style, width, color);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    // The pen is destroyed when the function returns, so the old one has to be back in the context
    // by then.
    dc.SelectObject(old);
}

// Fraction 0 lands on the first pixel and 1 on the last one inside the area: with a width of 101,
// 0.5 gives left + 50. Fractions outside 0 to 1 are not clamped and land outside the area, so
// callers limit or test them.
int xOf(const CRect& area, double fraction) {
    return area.left + static_cast<int>(std::lround(fraction * (area.Width() - 1)));
}

// Minutes and seconds, and the rest in milliseconds (or tenths).
void splitTime(double seconds, bool tenths, std::string& whole, std::string& rest) {
    // Digits are cut off, not rounded, so the rest can't spill over into the next second: 75.25 s
    // gives 01:15 with .250, or .2 in tenths. There are no hours; 3600 s reads 60:00.
    seconds = std::max(0.0, seconds);
    const auto total = static_cast<long long>(seconds);
    whole =
        formatStdString("%2.2d:%2.2d", static_cast<int>(total / 60), static_cast<int>(total % 60));
    const double fraction = seconds - static_cast<double>(total);
    rest = tenths ? formatStdString(".%1.1d", static_cast<int>(fraction * 10))
                  : formatStdString(".%3.3d", static_cast<int>(fraction * 1000));
}

void setSource(cairo_t* cr, COLORREF color) {
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                         GetBValue(color) / 255.0);
}

// Pixel columns as one path filled once: a stroke per segment costs far more than the frame.
void fillColumns(CDC& dc, const std::vector<CRect>& columns, COLORREF color) {
    cairo_t* cr = dc.getCairo();
    cairo_save(cr);
    // Without smoothing, each rectangle covers whole pixels in the plain colour. Save and restore
    // keep this setting and the colour from reaching later drawing on the same context.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const CRect& column : columns)
        cairo_rectangle(cr, column.left, column.top, column.Width(), column.Height());
    setSource(cr, color);
    cairo_fill(cr);
    cairo_restore(cr);
}

void strokePolyline(CDC& dc, const std::vector<POINT>& points, COLORREF color) {
    if (points.size() < 2)
        return;
    cairo_t* cr = dc.getCairo();
    cairo_save(cr);
    // The half pixel puts the one-unit-wide line on pixel centres; on whole coordinates it would
    // straddle two rows and look blurred.
    cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
    for (std::size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
    cairo_set_line_width(cr, 1.0);
    setSource(cr, color);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace

std::string CDlgEditor::infoText() const {
    // Size and channels are fixed texts because the model holds a loaded file as 16-bit stereo
    // frames whatever it was on disk. The rate is padded to five digits, so 8000 reads 08000.
    return formatStdString("Sample Rate:%5.5d  Sample size:%2.2d  %s", m_model.currentFile().rate,
                           16, "Stereo");
}

std::string CDlgEditor::readoutText() const {
    const CEditorFileEntry& entry = m_model.currentFile();
    double seconds = 0.0;
    bool tenths = false;
    // The first state that applies wins: playback, then a selection drag in the waveform, then the
    // mouse over a region. With none of them the text is empty and paintReadout draws nothing.
    if (m_playing) {
        seconds = entry.rate ? double(m_player.getPosition()) / entry.rate : 0.0;
        tenths = true;
    } else if (m_dragging && m_dragRegion == Region::waveform) {
        // The ends may be in reverse order during a drag, hence the absolute value. A selection
        // from 0.75 back to 0.25 in a file of 8 s shows 4 s.
        seconds = std::abs(entry.selectionEnd - entry.selectionStart) * entry.duration;
    } else if (m_region != Region::none) {
        // The hover position is a fraction of the view, not of the file. With the view from 0.5 to
        // 1.0 of 60 s, a hover at 0.5 gives 0.75 of the file, or 45 s.
        const double width = entry.viewEnd - entry.viewStart;
        seconds = (entry.viewStart + m_hoverFraction * width) * entry.duration;
    } else {
        return {};
    }
    std::string whole, rest;
    splitTime(seconds, tenths, whole, rest);
    return whole + rest;
}

void CDlgEditor::OnPaint() {
    CPaintBuffer buffer(this);
    CDC& dc = buffer.dc();
    // OnEraseBkgnd erases nothing, so this fill has to cover the whole client area before the
    // regions are drawn.
    dc.FillSolidRect(&buffer.client(), grey(50));
    dc.SetBkMode(TRANSPARENT);
    if (!trimMode)
        dc.GradientFillRect(&m_regions.toolbar, kUiDialogGradient.first.toColorRef(),
                            kUiDialogGradient.second.toColorRef());
    dc.GradientFillRect(&m_regions.bottom, kUiDialogGradient.first.toColorRef(),
                        kUiDialogGradient.second.toColorRef());
    // These three painters rely on a loaded file's view and length; until then their regions keep
    // the plain background.
    if (m_loaded) {
        paintOverview(dc);
        paintWaveform(dc);
        paintRuler(dc);
    }
    paintReadout(dc);
    paintInfo(dc);
}

void CDlgEditor::paintSelection(CDC& dc, const CRect& area, double start, double end) const {
    const CEditorFileEntry& entry = m_model.currentFile();
    const double width = entry.viewEnd - entry.viewStart;
    if (width <= 0)
        return;
    // Maps a fraction of the file to a pixel of the view: with the view from 0.2 to 0.6, 0.4 falls
    // on the middle of the area. A view of zero width has been refused above, as it would divide
    // by zero here.
    auto at = [&](double t) { return xOf(area, (t - entry.viewStart) / width); };
    if (start == end) {
        if (start >= entry.viewStart && start <= entry.viewEnd)
            line(dc, at(start), area.top, at(start), area.bottom, kOrange, PS_DOT);
        return;
    }
    // Cutting both ends to the area also sorts out what can't be seen: a selection wholly beside
    // the view ends up with left greater than right. One that runs past the view gets its edge
    // line on the area's border.
    const int left = std::max<int>(area.left, at(std::min(start, end)));
    const int right = std::min<int>(area.right - 1, at(std::max(start, end)));
    if (left > right)
        return;
    dc.FillSolidRect(left, area.top, right - left + 1, area.Height(), kSelectionFill);
    line(dc, left, area.top, left, area.bottom, kOrange);
    line(dc, right, area.top, right, area.bottom, kOrange);
}

void CDlgEditor::paintOverview(CDC& dc) const {
    const CRect& area = m_regions.overview;
    const CEditorFileEntry& entry = m_model.currentFile();
    dc.FillSolidRect(&area, grey(80));
    const int inset = scaledPixels(4);
    const int left = xOf(area, entry.viewStart);
    // At deep zoom both ends can fall on one pixel; the box for the visible part still stays one
    // pixel wide.
    const int right = std::max(left + 1, xOf(area, entry.viewEnd));
    dc.FillSolidRect(left, area.top + inset, right - left, area.Height() - 2 * inset, grey(150));
    const double start = std::min(entry.selectionStart, entry.selectionEnd);
    const double end = std::max(entry.selectionStart, entry.selectionEnd);
    // A selection is a bar along the bottom, at least one pixel wide, so that even a very short
    // one can be seen. Without one, the common value of both ends is drawn as a dotted cursor.
    if (entry.hasSelection())
        dc.FillSolidRect(xOf(area, start), area.bottom - inset,
                         std::max(1, xOf(area, end) - xOf(area, start)), inset, kOrange);
    else
        line(dc, xOf(area, start), area.top, xOf(area, start), area.bottom, grey(200), PS_DOT);
}

void CDlgEditor::paintWaveform(CDC& dc) const {
    const CRect& area = m_regions.waveform;
    const CEditorFileEntry& entry = m_model.currentFile();
    dc.FillSolidRect(&area, grey(50));
    // The order matters: the selection fill is opaque and has to lie under the waveform, the
    // divider covers the inner borders of both channels, and the playback line comes last so that
    // nothing hides it.
    paintSelection(dc, area, entry.selectionStart, entry.selectionEnd);
    line(dc, area.left, area.top, area.right, area.top, grey(100));
    const int middle = area.top + area.Height() / 2;
    paintChannel(dc, CRect(area.left, area.top, area.right, middle - 1), 0);
    paintChannel(dc, CRect(area.left, middle + 1, area.right, area.bottom), 1);
    line(dc, area.left, middle, area.right, middle, kOrange, PS_SOLID, 2);
    if (m_playing && entry.frames > 0) {
        // The player counts frames, so dividing by the frame count gives a fraction of the file
        // that can be compared with the view. Outside the view no line is drawn.
        const double played = double(m_player.getPosition()) / entry.frames;
        const double width = entry.viewEnd - entry.viewStart;
        if (width > 0 && played >= entry.viewStart && played <= entry.viewEnd) {
            const int x = xOf(area, (played - entry.viewStart) / width);
            line(dc, x, area.top, x, area.bottom, grey(255));
        }
    }
}

void CDlgEditor::paintChannel(CDC& dc, const CRect& half, int channel) const {
    const CEditorFileEntry& entry = m_model.currentFile();
    const int width = half.Width();
    const double centre = half.top + half.Height() / 2.0, scale = half.Height() / 2.0;
    line(dc, half.left, static_cast<int>(centre), half.right, static_cast<int>(centre), grey(100));
    // A width of one would make the division by width - 1 below a division by zero.
    if (width < 2 || entry.frames == 0)
        return;
    // Pixels grow downwards, so positive samples are subtracted. In a half from 0 to 100, a value
    // of 0.5 lands on 25 and -1 on 100.
    auto yOf = [&](double v) { return static_cast<int>(std::lround(centre - v * scale)); };
    const std::uint32_t first = editorFrameOf(entry.viewStart, entry.frames);
    const std::uint32_t visible = editorFrameOf(entry.viewEnd, entry.frames) - first + 1;
    // With at least one frame per pixel, each column shows a range; with fewer, the single frames
    // are drawn. At 800 pixels, 80000 visible frames give 100 per column, while 200 frames lie 4
    // pixels apart.
    if (visible >= static_cast<std::uint32_t>(width)) {
        // Each column spans its minimum and maximum and reaches back to where the column
        // before it ended, as a line visiting the minimum and then the maximum would.
        std::vector<CRect> columns;
        columns.reserve(static_cast<std::size_t>(width));
        int previous = 0;
        for (int x = 0; x < width; ++x) {
            double min = 0, max = 0;
            m_model.getColumnRange(width, double(x) / (width - 1), channel, min, max);
            int top = yOf(max), bottom = yOf(min);
            // If the column before ended at y 40 and this one spans 60 to 70, it is drawn from 40
            // to 70, which leaves no gap in a steep slope. The first column has nothing to reach
            // back to.
            if (x > 0) {
                top = std::min(top, previous);
                bottom = std::max(bottom, previous);
            }
            previous = yOf(max);
            columns.emplace_back(half.left + x, top, half.left + x + 1, bottom + 1);
        }
        fillColumns(dc, columns, grey(200));
    } else {
        const double frameWidth = double(width) / visible;
        const std::uint32_t* frames = entry.samples.data();
        std::vector<POINT> points;
        points.reserve(visible);
        for (std::uint32_t i = 0; i < visible && first + i < entry.frames; ++i) {
            const double v = editorSample(frames[first + i], channel) / 32767.0;
            points.push_back({half.left + static_cast<int>(width * double(i) / visible), yOf(v)});
        }
        // Close frames are joined by a line; from three scaled pixels apart, each becomes a square
        // about half as wide as its spacing, within the given limits. At a scale of 1, a spacing
        // of 10 pixels gives squares of 5.
        if (frameWidth < 3 * g_dpiScale) {
            strokePolyline(dc, points, grey(200));
        } else {
            const int side =
                std::clamp(static_cast<int>(frameWidth / 2), scaledPixels(2), scaledPixels(5));
            std::vector<CRect> squares;
            for (const POINT& p : points)
                squares.emplace_back(p.x - side / 2, p.y - side / 2, p.x - side / 2 + side,
                                     p.y - side / 2 + side);
            fillColumns(dc, squares, grey(200));
        }
    }
}

void CDlgEditor::paintRuler(CDC& dc) const {
    const CRect& area = m_regions.ruler;
    const CEditorFileEntry& entry = m_model.currentFile();
    const double visible = (entry.viewEnd - entry.viewStart) * entry.duration;
    std::string format = "%2.2d:%2.2d";
    int decimals = 0;
    // Labels stand a tenth of the visible time apart, so below 10 s they need decimals to differ.
    // For 5 s the formula gives 1 decimal and for 0.5 s it gives 2, with 5 as the limit.
    if (visible / 10 < 1 && visible > 0) {
        decimals = std::min(5, static_cast<int>(std::floor(1 - std::log10(visible / 10))));
        // The doubled percent signs survive this first formatting. Two decimals leave
        // %2.2d:%2.2d.%2.2d, the format that the labels then use.
        format = formatStdString("%%2.2d:%%2.2d.%%%d.%dd", decimals, decimals);
    }
    CFont* oldFont = dc.SelectObject(const_cast<CFont*>(&m_smallFont));
    dc.SetTextColor(grey(230));
    for (int i = 0; i < 50; ++i) {
        // Multiplying first keeps the ticks spread over the full width: at 805 pixels tick 49
        // stands at 788, while dividing first would put it at 784.
        const int x = area.left + area.Width() * i / 50;
        const int length = scaledPixels(i % 5 == 0 ? 4 : 2);
        line(dc, x, area.top, x, area.top + length, grey(230));
        // Every fifth tick has a label except the first, whose centred text would reach out to the
        // left of the ruler.
        if (i % 5 != 0 || i == 0)
            continue;
        const double seconds = entry.viewStart * entry.duration + i / 50.0 * visible;
        const auto whole = static_cast<long long>(seconds);
        const int minutes = static_cast<int>(whole / 60), secs = static_cast<int>(whole % 60);
        // The remainder is scaled to whole units of the last decimal and cut off: 72.5 s with two
        // decimals becomes 01:12.50.
        const int part = static_cast<int>((seconds - double(whole)) * std::pow(10, decimals));
        const std::string text = decimals ? formatStdString(format.c_str(), minutes, secs, part)
                                          : formatStdString(format.c_str(), minutes, secs);
        CRect label(x - scaledPixels(60), area.top + scaledPixels(6), x + scaledPixels(60),
                    area.bottom);
        dc.DrawText(text, &label, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    dc.SelectObject(oldFont);
}

void CDlgEditor::paintReadout(CDC& dc) {
    const std::string text = readoutText();
    if (text.empty())
        return;
    // The dot is where the text changes font and colour. Any text that isn't empty must contain
    // one, because substr below would throw without it.
    const std::size_t dot = text.find('.');
    CRect area = m_regions.readout;
    CFont* oldFont = dc.SelectObject(&m_timeFont);
    dc.SetTextColor(kOrange);
    const std::string whole = text.substr(0, dot);
    // Measured while the large font is selected; the fraction starts where this width ends.
    const CSize size = dc.GetTextExtent(whole);
    CRect left(area.left, area.top, area.left + size.cx, area.bottom);
    dc.DrawText(whole, &left, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(&m_fractionFont);
    dc.SetTextColor(kOrangeDim);
    CRect right(left.right, area.top, area.right, area.bottom);
    dc.DrawText(text.substr(dot), &right, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (m_dragging && m_dragRegion == Region::waveform) {
        dc.SelectObject(&m_smallFont);
        CRect label(area.left, area.bottom - scaledPixels(16), area.right, area.bottom);
        dc.DrawText("Selection", &label, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    dc.SelectObject(oldFont);
}

void CDlgEditor::paintInfo(CDC& dc) {
    if (!m_loaded)
        return;
    const CRect& area = m_regions.info;
    const int inset = scaledPixels(9), middle = area.top + area.Height() / 2;
    CFont* oldFont = dc.SelectObject(&m_textFont);
    dc.SetTextColor(grey(200));
    CRect name(area.left + inset, area.top, area.right - inset, middle - scaledPixels(2));
    // DT_NOPREFIX keeps an ampersand in a file name from being taken as an underline mark, and a
    // name that is too long ends in an ellipsis.
    dc.DrawText(getFileNamePart(m_model.currentFile().path), &name,
                DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    line(dc, area.left + inset, middle, area.right - inset, middle, kOrange);
    dc.SelectObject(&m_smallFont);
    dc.SetTextColor(grey(230));
    CRect info(area.left + inset, middle + scaledPixels(2), area.right - inset, area.bottom);
    dc.DrawText(infoText(), &info, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(oldFont);
}
