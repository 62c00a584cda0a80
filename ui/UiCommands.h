#pragma once

#include "platform/window/Dc.h"
#include "platform/window/Wnd.h"
#include "ui/UiSvgIcon.h"

#include <string>
#include <vector>

// A column of large command rows, each an icon and a text; a click sends UWM_COMMAND_ROW with
// the row under the mouse.
class CUiCommands : public CWnd {
public:
    static constexpr int kMaxRows = 10;

    CUiCommands();
    void addCommand(const std::string& text, const std::string& iconFolder,
                    const std::string& iconFile);
    void updateLayout();
    int getRowCount() const { return static_cast<int>(m_rows.size()); }
    int getRowHeight() const { return m_rowHeight; }
    int getHoverRow() const { return m_hover; }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseHover(UINT flags, CPoint point);
    void OnMouseLeave();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT, CPoint) {}

private:
    struct Row {
        std::string text;
        CUiSvgIcon icon;
    };
    std::vector<Row> m_rows;
    int m_fontPixels;
    CFont m_font;
    int m_rowWidth = 0;
    int m_rowHeight = 0;
    int m_hover = -1;
    int m_tracking = 0;
};
