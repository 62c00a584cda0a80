#pragma once

#include "shell/BackgroundVideo.h"

#include <cstdint>
#include <string>
#include <vector>

// A background video that records what the view asks of it.
struct FakeVideo : CBackgroundVideo {
    bool opens = true;
    Info info{60000.0, false};
    std::vector<std::string> opened;
    int closes = 0;
    bool shown = false;
    bool isOpenNow = false;
    std::string title;
    std::string extractedAudio;
    std::vector<int> offeredLengths;
    // play, pause, stop, "seek <ms>", "step <frames>", sized, picture, "place <monitor>"
    std::vector<std::string> calls;
    std::int64_t frameMs = 40;
    SessionClock clock;

    void createWindow(CWnd*) override { calls.push_back("window"); }
    void destroyWindow() override { calls.push_back("destroy"); }
    bool open(const std::string& path, SessionClock sessionClock) override {
        opened.push_back(path);
        clock = sessionClock;
        isOpenNow = opens && sessionClock;
        return isOpenNow;
    }
    bool isOpen() const override { return isOpenNow; }
    Info getInfo() const override { return info; }
    void close() override {
        ++closes;
        isOpenNow = false;
    }
    void setWindowTitle(const std::string& text) override { title = text; }
    void showWindow(bool show) override { shown = show; }
    bool isWindowShown() const override { return shown; }
    void placeWindow(int monitor) override { calls.push_back("place " + std::to_string(monitor)); }
    void windowSized() override { calls.push_back("sized"); }
    void windowNeedsPicture() override { calls.push_back("picture"); }
    void play() override { calls.push_back("play"); }
    void pause() override { calls.push_back("pause"); }
    void stop() override { calls.push_back("stop"); }
    void seek(std::uint64_t ms) override { calls.push_back("seek " + std::to_string(ms)); }
    std::int64_t stepFrames(int frames) override {
        calls.push_back("step " + std::to_string(frames));
        return frameMs * frames;
    }
    std::string offerVideoAudio(const std::string&, bool, int sessionSeconds) override {
        offeredLengths.push_back(sessionSeconds);
        return extractedAudio;
    }
};
