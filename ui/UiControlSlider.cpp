/*
 * Lays its own channel and thumb over a trackbar that still handles the input and keeps the
 * position. OnSize picks the orientation and the sizes; OnPaint takes the thumb's place from the
 * trackbar and draws with those sizes and the hover and enabled flags. The message handlers update
 * the flags, ask for a repaint and pass the message on to the trackbar, so dragging, keys and
 * wheel work as usual.
 */
#include "ui/UiControlSlider.h"

#include "ui/ControlInput.h"
#include "ui/Drawing.h"
#include "ui/Theme.h"

// The painted thumb follows the trackbar's own position, which the trackbar moves by default.
CUiControlSlider::CUiControlSlider() {
    mapHandler<WM_SIZE>(&CUiControlSlider::OnSize);
    mapHandler<WM_PAINT>(&CUiControlSlider::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CUiControlSlider::OnEraseBkgnd);
    mapHandler<WM_MOUSEHOVER>(&CUiControlSlider::OnMouseHover);
    mapHandler<WM_MOUSELEAVE>(&CUiControlSlider::OnMouseLeave);
    mapHandler<WM_ENABLE>(&CUiControlSlider::OnEnable);
    mapMessage(WM_MOUSEMOVE, [this](WPARAM, LPARAM) -> LRESULT {
        // A nonzero m_tracking stops further requests until OnMouseLeave clears it, because
        // Windows drops the tracking when the mouse leaves.
        if (!m_tracking)
            m_tracking = startHoverTracking(this, true);
        // Invalidate only marks the window, so the later WM_PAINT sees the position that Default
        // has set by then.
        Invalidate(FALSE);
        Default();
        return 0;
    });
    for (const UINT message : {WM_KEYDOWN, WM_LBUTTONUP}) {
        mapMessage(message, [this](WPARAM, LPARAM) -> LRESULT {
            Invalidate(FALSE);
            Default();
            return 0;
        });
    }
    mapMessage(WM_MOUSEWHEEL, [this](WPARAM, LPARAM) -> LRESULT {
        Invalidate(FALSE);
        // The wheel hands back the trackbar's own result, where the other lambdas return 0.
        return static_cast<BOOL>(Default());
    });
}

void CUiControlSlider::OnSize(UINT type, int cx, int cy) {
    CSliderCtrl::OnSize(type, cx, cy);
    // Equal sides count as vertical. At 200 by 30 the slider is horizontal, with a channel width
    // of 120 and a thumb width of 15.
    m_horizontal = cy < cx;
    if (m_horizontal) {
        m_channelWidth = static_cast<int>(cx * 0.6);
        m_channelHeight = scaledPixels(4);
        m_thumbWidth = static_cast<int>(cy * 0.5);
        m_thumbHeight = cy - scaledPixels(4);
    } else {
        m_channelWidth = scaledPixels(4);
        m_channelHeight = static_cast<int>(cy * 0.6);
        m_thumbWidth = m_thumbHeight = static_cast<int>(cx * 0.75);
    }
    SendMessage(TBM_SETTHUMBLENGTH, 2 * (m_horizontal ? m_thumbWidth : m_thumbHeight));
    Invalidate(FALSE);
}

void CUiControlSlider::OnPaint() {
    CPaintDC dc(this);
    const int saved = dc.SaveDC();
    CRect client(clientRectOf(this));
    if (m_horizontal)
        drawBox(&dc, client, CColor(0), getParentGradientColors(this), 0, 0, 1.0);
    else
        drawBox(&dc, client, CColor(130), CColorPair(CColor(60)), 1, 0, 1.0);

    CColor thumbFill = kUiSliderThumb, thumbBorder = kUiFrameGrey;
    CColor channelFill = kUiEditFace, channelBorder(100);
    if (!m_enabled) {
        darkenColor(thumbFill);
        thumbBorder = thumbFill;
        darkenColor(channelFill);
        channelBorder = channelFill;
    } else if (m_hover) {
        // The border starts from the already darkened fill and is lightened twice, so it stands
        // out against it.
        thumbFill = kUiControlAccent;
        darkenColor(thumbFill);
        thumbBorder = thumbFill;
        lightenColor(thumbBorder);
        lightenColor(thumbBorder);
    }

    const CPoint centre = client.CenterPoint();
    CRect channel;
    GetChannelRect(&channel);
    // Just the extent across the channel is replaced; the two other edges stay as the trackbar
    // gave them. Halving drops the odd pixel: a height of 5 is painted as 2 + 2 = 4.
    if (m_horizontal) {
        channel.top = centre.y - m_channelHeight / 2;
        channel.bottom = centre.y + m_channelHeight / 2;
    } else {
        channel.left = centre.x - m_channelWidth / 2;
        channel.right = centre.x + m_channelWidth / 2;
    }
    drawBox(&dc, channel, channelBorder, CColorPair(channelFill), 1, 0, 1.0);

    CRect thumb;
    GetThumbRect(&thumb);
    const CPoint thumbCentre = thumb.CenterPoint();
    // Along its travel the thumb sits where the trackbar has it; across, it is centred on the
    // client area like the channel.
    const int alongX = m_horizontal ? thumbCentre.x : centre.x;
    const int alongY = m_horizontal ? centre.y : thumbCentre.y;
    const CRect painted(alongX - m_thumbWidth / 2, alongY - m_thumbHeight / 2,
                        alongX + m_thumbWidth / 2, alongY + m_thumbHeight / 2);
    drawBox(&dc, painted, thumbBorder, CColorPair(thumbFill), 1, 0, 1.0);
    dc.RestoreDC(saved);
}

void CUiControlSlider::OnMouseHover(UINT flags, CPoint point) {
    m_hover = true;
    Invalidate(FALSE);
    CSliderCtrl::OnMouseHover(flags, point);
}

void CUiControlSlider::OnMouseLeave() {
    m_tracking = 0;
    m_hover = false;
    Invalidate(FALSE);
    CSliderCtrl::OnMouseLeave();
}

void CUiControlSlider::OnEnable(BOOL enable) {
    m_enabled = enable != FALSE;
    Invalidate(FALSE);
    CSliderCtrl::OnEnable(enable);
}
