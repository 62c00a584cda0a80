/*
 * Wraps a job's arguments in a closure that start hands to a new thread. Joining the previous
 * thread first keeps to one job at a time, and the destructor joins the last one.
 */
#include "tools/video/VideoJobRunner.h"

#include "tools/video/OrvenVideoUtils.h"

CVideoJobRunner::~CVideoJobRunner() {
    if (m_thread.joinable())
        m_thread.join();
}

void CVideoJobRunner::startExtractAudio(std::string videoPath, std::string mp3Path,
                                        VideoJobCallback callback) {
    // The strings and the callback move into the closure, because the job may run on after this
    // call returns.
    start([videoPath = std::move(videoPath), mp3Path = std::move(mp3Path),
           callback = std::move(callback)] {
        COrvenVideoUtils::extractAudio(videoPath, mp3Path, callback);
    });
}

void CVideoJobRunner::startReplaceAudio(std::string sourceVideoPath, std::string outputVideoPath,
                                        std::string audioPath, VideoJobCallback callback) {
    start([sourceVideoPath = std::move(sourceVideoPath),
           outputVideoPath = std::move(outputVideoPath), audioPath = std::move(audioPath),
           callback = std::move(callback)] {
        COrvenVideoUtils::replaceAudio(sourceVideoPath, outputVideoPath, audioPath, callback);
    });
}

void CVideoJobRunner::start(std::function<void()> job) {
    // Assigning to a thread that is still joinable would terminate the program, so even a finished
    // job is joined.
    if (m_thread.joinable())
        m_thread.join();
    m_thread = std::thread(runJobThread, std::move(job));
}

void CVideoJobRunner::runJobThread(std::function<void()> job) {
    job();
}
