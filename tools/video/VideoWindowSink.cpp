#include "tools/video/VideoWindowSink.h"

#include "platform/window/Dc.h"
#include "platform/window/WinApi.h"

#include <cairo.h>

#include <cstring>

void CVideoWindowSink::setTarget(HWND window, UINT message) {
    std::lock_guard lock(mutex_);
    window_ = window;
    message_ = message;
}

void CVideoWindowSink::present(const CVideoPicture& picture) {
    std::lock_guard lock(mutex_);
    Buffer& back = buffers_[front_ == 0 ? 1 : 0];
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
    back.pixels.resize(rowBytes * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(back.pixels.data() + rowBytes * y, picture.pixels + picture.stride * y,
                    rowBytes);
    back.picture = picture;
    back.picture.pixels = back.pixels.data();
    back.picture.stride = static_cast<int>(rowBytes);
    front_ = front_ == 0 ? 1 : 0;
    if (repaintPosted_ || window_ == nullptr)
        return;
    repaintPosted_ = true;
    PostMessage(window_, message_);
}

bool CVideoWindowSink::paint(CDC& dc, int width, int height) {
    std::lock_guard lock(mutex_);
    const CVideoPicture* picture = front_ >= 0 ? &buffers_[front_].picture : nullptr;
    if (picture == nullptr || picture->windowWidth != width || picture->windowHeight != height) {
        dc.FillSolidRect(0, 0, width, height, RGB(0, 0, 0));
        return false;
    }
    const int right = picture->left + picture->width;
    const int bottom = picture->top + picture->height;
    dc.FillSolidRect(0, 0, width, picture->top, RGB(0, 0, 0));
    dc.FillSolidRect(0, bottom, width, height - bottom, RGB(0, 0, 0));
    dc.FillSolidRect(0, picture->top, picture->left, picture->height, RGB(0, 0, 0));
    dc.FillSolidRect(right, picture->top, width - right, picture->height, RGB(0, 0, 0));
    // cairo reads the buffer only while painting, under the lock.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(picture->pixels), CAIRO_FORMAT_RGB24, picture->width,
        picture->height, picture->stride);
    dc.drawSurface(surface, picture->left, picture->top, picture->width, picture->height);
    cairo_surface_destroy(surface);
    return true;
}

void CVideoWindowSink::painted() {
    std::lock_guard lock(mutex_);
    repaintPosted_ = false;
}
