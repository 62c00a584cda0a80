/*
 * Keeps the sizes worked out at the last WM_SIZE and the hover and enabled state that the painting
 * reads.
 */
#pragma once

#include "platform/window/SliderCtrl.h"

// A trackbar whose channel and thumb the theme paints.
class CUiControlSlider : public CSliderCtrl {
public:
    CUiControlSlider();

    bool isHorizontal() const { return m_horizontal; }
    // Both sizes are zero until the first WM_SIZE.
    CSize getThumbSize() const { return {m_thumbWidth, m_thumbHeight}; }
    CSize getChannelSize() const { return {m_channelWidth, m_channelHeight}; }
    bool isHovered() const { return m_hover; }

protected:
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnMouseHover(UINT flags, CPoint point);
    void OnMouseLeave();
    void OnEnable(BOOL enable);

private:
    bool m_horizontal = true;
    int m_channelWidth = 0;
    int m_channelHeight = 0;
    int m_thumbWidth = 0;
    int m_thumbHeight = 0;
    bool m_enabled = true;
    bool m_hover = false;
    // Nonzero while a request for hover and leave messages is pending.
    int m_tracking = 0;
};
