/*
 * Fits a frame into the window, converts it to four bytes a pixel and describes the result in the
 * caller's picture. The pixel buffer and the scaling context are kept between calls, so the next
 * scale overwrites the pixels an earlier picture points to.
 */
#include "tools/video/VideoScaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

CVideoScaler::~CVideoScaler() {
    sws_freeContext(context_);
}

bool CVideoScaler::scale(const AVFrame& frame, int width, int height, CVideoPicture& picture) {
    const CVideoFit fit = fitVideo(width, height, frame.width, frame.height);
    if (fit.width <= 0 || fit.height <= 0)
        return false;
    // The cached context is reused while sizes and format stay the same; otherwise it is freed and
    // a new one made, so the result must replace the old pointer.
    context_ = sws_getCachedContext(context_, frame.width, frame.height,
                                    static_cast<AVPixelFormat>(frame.format), fit.width, fit.height,
                                    AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (context_ == nullptr)
        return false;
    const int stride = fit.width * 4;
    pixels_.resize(static_cast<std::size_t>(stride) * fit.height);
    std::uint8_t* planes[4] = {pixels_.data(), nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    if (sws_scale(context_, frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0)
        return false;
    picture.pixels = pixels_.data();
    picture.stride = stride;
    picture.width = fit.width;
    picture.height = fit.height;
    picture.left = fit.left;
    picture.top = fit.top;
    picture.windowWidth = width;
    picture.windowHeight = height;
    return true;
}
