#pragma once

#include "tools/video/VideoWindowSink.h"
#include "ui/UiDialog.h"

inline constexpr UINT kDlgVideoTemplate = 499;
// Posted by the window's sink when a new picture waits to be painted.
inline constexpr UINT kVideoPictureMessage = WM_USER + 0x100;
inline constexpr int kVideoWindowMinWidth = 250;
inline constexpr int kVideoWindowMinHeight = 140;

// The background video's window: modeless, resizable, without controls. The player hands
// its pictures to the window's sink; the window paints them and tells the view when its
// size changes or it needs a picture it does not have.
class CDlgVideo : public CUiDialog {
public:
    CDlgVideo();
    // Creates the window hidden; its size and paint requests go to view.
    BOOL create(CWnd* view);
    CVideoWindowSink& sink() { return m_sink; }
    // Where the window was the last time it had its frame: as made, or where the user
    // moved or sized it since.
    const CRect& savedRect() const { return m_savedRect; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy);
    void OnMove(int x, int y);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);

private:
    CWnd* m_view = nullptr;
    CVideoWindowSink m_sink;
    CRect m_savedRect;

    void saveFramedRect();
};
