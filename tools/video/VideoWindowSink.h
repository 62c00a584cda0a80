#pragma once

#include "platform/window/WinTypes.h"
#include "tools/video/VideoFrameSink.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class CDC;

// The video window's side of the pictures: the player thread writes into the back buffer
// and swaps it to the front under a lock; one repaint is posted to the window at a time,
// and the user-interface thread paints the newest picture from the front. Neither copying
// nor painting holds the lock, so a busy user-interface thread does not hold up the player;
// the player waits only for a paint of the buffer it is about to write.
class CVideoWindowSink : public CVideoFrameSink {
public:
    // Where repaints are posted (message, to window), set before the player starts.
    void setTarget(HWND window, UINT message);

    void present(const CVideoPicture& picture) override;

    // Paints the front picture and black bars into a client of width x height; false (and
    // all black) when there is no picture of that window size to paint.
    bool paint(CDC& dc, int width, int height);
    // The picture on the front has been painted: the next one may post again.
    void painted();

private:
    struct Buffer {
        std::vector<std::uint8_t> pixels;
        CVideoPicture picture; // its pixels point into the vector
    };

    std::mutex mutex_;
    std::condition_variable paintEnded_;
    Buffer buffers_[2];
    int front_ = -1;    // none yet
    int painting_ = -1; // the buffer being painted, if any
    bool repaintPosted_ = false;
    HWND window_ = nullptr;
    UINT message_ = 0;
};
