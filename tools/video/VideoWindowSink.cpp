/*
 * Passes pictures from the player thread to the painter through two buffers. present fills the one
 * that is not in front, makes it the front and posts a repaint message; paint draws the front. The
 * mutex guards the indexes and flags, while copying and drawing run outside it.
 */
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
    std::unique_lock lock(mutex_);
    const int back = front_ == 0 ? 1 : 0;
    // The painter may still hold this buffer: while it draws 0, one present can fill 1 and bring
    // it to the front, but the next needs 0 and waits.
    paintEnded_.wait(lock, [&] { return painting_ != back; });
    lock.unlock();
    // Only this thread writes, and the painter takes the front only.
    Buffer& buffer = buffers_[back];
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
    buffer.pixels.resize(rowBytes * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(buffer.pixels.data() + rowBytes * y, picture.pixels + picture.stride * y,
                    rowBytes);
    buffer.picture = picture;
    // The copied description still points at the source's pixels, so it is turned to this buffer's
    // own, tightly packed rows.
    buffer.picture.pixels = buffer.pixels.data();
    buffer.picture.stride = static_cast<int>(rowBytes);
    lock.lock();
    front_ = back;
    // One message at a time is enough, as paint takes the newest front. Until painted clears the
    // flag, no further message is posted.
    if (repaintPosted_ || window_ == nullptr)
        return;
    repaintPosted_ = true;
    PostMessage(window_, message_);
}

bool CVideoWindowSink::paint(CDC& dc, int width, int height) {
    std::unique_lock lock(mutex_);
    const int front = front_;
    const CVideoPicture* picture = front >= 0 ? &buffers_[front].picture : nullptr;
    if (picture == nullptr || picture->windowWidth != width || picture->windowHeight != height) {
        lock.unlock();
        dc.FillSolidRect(0, 0, width, height, RGB(0, 0, 0));
        return false;
    }
    // The player leaves this buffer alone until the paint ends.
    painting_ = front;
    lock.unlock();
    const int right = picture->left + picture->width;
    const int bottom = picture->top + picture->height;
    // Four bars around the picture, none over it: full width above and below, the picture's height
    // at the sides.
    dc.FillSolidRect(0, 0, width, picture->top, RGB(0, 0, 0));
    dc.FillSolidRect(0, bottom, width, height - bottom, RGB(0, 0, 0));
    dc.FillSolidRect(0, picture->top, picture->left, picture->height, RGB(0, 0, 0));
    dc.FillSolidRect(right, picture->top, width - right, picture->height, RGB(0, 0, 0));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(picture->pixels), CAIRO_FORMAT_RGB24, picture->width,
        picture->height, picture->stride);
    dc.drawSurface(surface, picture->left, picture->top, picture->width, picture->height);
    // The surface only borrows the pixels, so it goes before painting_ is cleared; after that
    // present may resize the buffer.
    cairo_surface_destroy(surface);
    lock.lock();
    painting_ = -1;
    lock.unlock();
    paintEnded_.notify_all();
    return true;
}

void CVideoWindowSink::painted() {
    std::lock_guard lock(mutex_);
    repaintPosted_ = false;
}
