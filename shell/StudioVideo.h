#pragma once

#include "shell/BackgroundVideo.h"
#include "tools/video/DlgVideo.h"
#include "tools/video/VideoJobRunner.h"
#include "tools/video/VideoPlayer.h"

// The program's background video: the player painting through the video window's sink.
class CStudioVideo : public CBackgroundVideo {
public:
    // Without a clock the player paces on the steady clock.
    explicit CStudioVideo(CVideoClock* clock = nullptr) : m_player(clock) {}
    ~CStudioVideo() override;

    void createWindow(CWnd* view) override;
    void destroyWindow() override;
    bool open(const std::string& path, SessionClock clock) override;
    bool isOpen() const override { return m_player.isStarted(); }
    Info getInfo() const override;
    void close() override;
    void setWindowTitle(const std::string& title) override;
    void showWindow(bool show) override;
    bool isWindowShown() const override;
    void placeWindow(int videoMonitor) override;
    void windowSized() override;
    void windowNeedsPicture() override;

    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }
    void seek(std::uint64_t ms) override { m_player.seek(ms); }
    std::int64_t stepFrames(int frames) override { return m_player.stepFrames(frames); }

    std::string offerVideoAudio(const std::string& path, bool hasAudio,
                                int sessionSeconds) override;

    CDlgVideo& window() { return m_window; }

private:
    CSize clientSize() const;

    CVideoJobRunner m_jobs;
    CVideoPlayer m_player;
    CDlgVideo m_window;
    CWnd* m_view = nullptr;
};
