#include "shell/panes/PaneGraph.h"

#include "ui/PaintBuffer.h"

void CPaneGraph::OnSize(UINT nType, int cx, int cy) {
    CAppPane::OnSize(nType, cx, cy);
    updateLayout();
}

void CPaneGraph::OnPaint() {
    CPaintBuffer buffer(this);
    buffer.dc().FillSolidRect(&buffer.client(), RGB(110, 110, 110));
    drawPlayhead(&buffer.dc());
}
