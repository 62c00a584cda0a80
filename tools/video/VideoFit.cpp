/*
 * Scales by the smaller of the two ratios and centres the result. A 640x480 video in a 1920x1080
 * window has ratios 3 and 2.25, so it becomes 1440x1080 with left at 240. A size of zero or less
 * gives an all-zero fit.
 */
#include "tools/video/VideoFit.h"

#include <algorithm>

CVideoFit fitVideo(int width, int height, int videoWidth, int videoHeight) {
    CVideoFit fit;
    if (width <= 0 || height <= 0 || videoWidth <= 0 || videoHeight <= 0)
        return fit;
    fit.width = width;
    fit.height = height;
    const double rx = static_cast<double>(width) / videoWidth;
    const double ry = static_cast<double>(height) / videoHeight;
    if (rx > ry) {
        fit.width = std::max(1, static_cast<int>(videoWidth * ry));
        fit.left = (width - fit.width) / 2;
    } else if (rx < ry) {
        fit.height = std::max(1, static_cast<int>(videoHeight * rx));
        fit.top = (height - fit.height) / 2;
    }
    return fit;
}
