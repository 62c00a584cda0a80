#pragma once

#include "tools/video/VideoPlayerError.h"

#include <functional>
#include <string>
#include <thread>

// Runs the video jobs one at a time on a thread of their own. A new job first waits for the
// one before it to end, and so does the destructor: a job never outlives its runner.
// Start jobs from one thread only.
class CVideoJobRunner {
public:
    CVideoJobRunner() = default;
    CVideoJobRunner(const CVideoJobRunner&) = delete;
    CVideoJobRunner& operator=(const CVideoJobRunner&) = delete;
    ~CVideoJobRunner();

    // Both return at once; the callback runs on the job's thread.
    void startExtractAudio(std::string videoPath, std::string mp3Path, VideoJobCallback callback);
    void startReplaceAudio(std::string sourceVideoPath, std::string outputVideoPath,
                           std::string audioPath, VideoJobCallback callback);

private:
    void start(std::function<void()> job);
    static void runJobThread(std::function<void()> job);

    std::thread m_thread;
};
