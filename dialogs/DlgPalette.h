#pragma once

#include "core/base/Colors.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlSeparator.h"
#include "ui/UiDialog.h"

#include <vector>

inline constexpr UINT kDlgPaletteTemplate = 502;

// "Select a Color": seven rows of hues, nine cells each (three saturations by three
// lightnesses). A click on a cell takes its colour and ends the dialog with IDOK.
class CDlgPalette : public CUiDialog {
public:
    static constexpr int kRows = 7;
    static constexpr int kColumns = 9;

    struct Cell {
        CRect rect;
        CColor color;
    };

    CDlgPalette();

    // The cells, row by row, centred in area.
    static std::vector<Cell> buildGrid(const CRect& area);
    const std::vector<Cell>& cells() const { return m_cells; }
    const CRect& gridArea() const { return m_gridArea; }
    int hoveredCell() const { return m_hovered; }

    CColor chosenColor;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMouseLeave();
    void OnLButtonDown(UINT nFlags, CPoint point);

private:
    int cellAt(CPoint point) const;

    CUiControlSeparator m_separator;
    CUiControlButtonText m_cancel;
    std::vector<Cell> m_cells;
    CRect m_gridArea;
    int m_hovered = -1;
};
