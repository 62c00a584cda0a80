#pragma once

#include "res/FadeDialogTemplate.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlEdit.h"
#include "ui/UiControlLabel.h"
#include "ui/UiControlSeparator.h"
#include "ui/UiDialog.h"

#include <array>
#include <string>

// The curve and length of one fade of a segment: eight tiles show the fade curves, a click
// picks one, a double click picks it and closes with OK; the box below takes the seconds.
class CDlgFade : public CUiDialog {
public:
    static constexpr int kTileCount = 8;
    using Tiles = std::array<CRect, kTileCount>;

    CDlgFade();

    // Two rows of four tiles the size of frame, spaced by its left edge and centred in a
    // client clientWidth wide.
    static Tiles layoutTiles(const CRect& frame, int clientWidth);
    const Tiles& tiles() const { return m_tiles; }
    int hoveredTile() const { return m_hovered; }

    std::string caption;
    int mode = 0; // 0 fade in, 1 fade out, 2 cross-fade (both forms drawn)
    int curve = 0;
    double length = 0.0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMouseLeave();
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);

private:
    void takeLength(std::string& text);
    int tileAt(CPoint point) const;
    void invalidateTiles();
    void paintTile(CDC& dc, int tile);

    CUiControlLabel m_lengthLabel;
    CUiControlEdit m_length;
    CUiControlSeparator m_separatorTop;
    CUiControlSeparator m_separatorBottom;
    CUiControlButtonText m_ok;
    CUiControlButtonText m_cancel;
    CUiControlButtonText m_help;
    CFont m_nameFont;
    Tiles m_tiles{};
    int m_hovered = -1;
};
