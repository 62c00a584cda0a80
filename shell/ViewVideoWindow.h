#pragma once

#include <functional>

class CBackgroundVideo;
class COrvenDoc;
class CWnd;
struct CVideoInfo;

// The background video's window as the view holds it: made with the view's panes and kept
// on the monitor option's monitor, also a while after the displays changed, with its size
// and paint requests and the open video's facts. Without a video nothing happens.
class CViewVideoWindow {
public:
    // repaint: the view's panes, after the window moved.
    CViewVideoWindow(CBackgroundVideo* video, COrvenDoc& session, std::function<void()> repaint);

    void create(CWnd& view);
    // After the player is closed, before the view goes.
    void destroy();
    void place();
    void sized();
    void needsPicture();
    // The window goes again once the displays have settled (kDisplayChangeTimerMs).
    void displayChanged();
    void displaySettled();
    // False, with out untouched, when there is no record or no open video.
    bool fillInfo(CVideoInfo* out) const;

private:
    CBackgroundVideo* m_video;
    COrvenDoc& m_session;
    std::function<void()> m_repaint;
    CWnd* m_view = nullptr;
};
