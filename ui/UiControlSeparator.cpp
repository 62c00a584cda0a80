/*
 * Paints a solid accent strip along one edge of the window, worked out again from the client size
 * at each WM_PAINT.
 */
#include "ui/UiControlSeparator.h"

#include "ui/ControlInput.h"
#include "ui/Theme.h"

CUiControlSeparator::CUiControlSeparator() {
    mapHandler<WM_PAINT>(&CUiControlSeparator::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CUiControlSeparator::OnEraseBkgnd);
}

RECT CUiControlSeparator::lineRect(const RECT& client) {
    RECT line = client;
    const int thickness = scaledPixels(kUiControlMargin);
    // A square counts as tall: 200 by 10 gives a line along the top, 10 by 10 one along the left.
    if (client.right - client.left > client.bottom - client.top)
        line.bottom = line.top + thickness;
    else
        line.right = line.left + thickness;
    return line;
}

void CUiControlSeparator::OnPaint() {
    CPaintDC dc(this);
    const RECT line = lineRect(clientRectOf(this));
    dc.FillSolidRect(&line, kUiAccentColor.toColorRef());
}
