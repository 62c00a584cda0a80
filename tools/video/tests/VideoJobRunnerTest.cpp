/*
 * Runs real extract and replace jobs through a CVideoJobRunner and looks at what their callbacks
 * logged. Each test keeps its logs outside the scope that holds the runner, so leaving that scope
 * waits for the jobs and the checks then see complete logs. Thread ids in the logs show where the
 * callbacks ran.
 */
#include "tools/video/VideoJobRunner.h"

#include "VideoFixtures.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace videotest;

// Both jobs run on a thread of the runner's, one after the other, and have ended once the
// runner is gone.
TEST(VideoJobRunnerTest, JobsRunOneAfterTheOtherOnTheirOwnThreadAndEndWithTheRunner) {
    const std::string video = clipPath(Clip::mp4);
    const std::string sound = sessionSoundPath();
    ASSERT_FALSE(video.empty());
    ASSERT_FALSE(sound.empty());
    const std::string folder = testsupport::freshFolder("runner").string();
    CJobLog extraction, replacement;
    {
        CVideoJobRunner runner;
        runner.startExtractAudio(video, folder + "/sound.mp3", extraction.callback());
        // Queued without waiting for the extraction, which may still be running.
        runner.startReplaceAudio(video, folder + "/out.mp4", sound, replacement.callback());
    }
    for (const CJobLog* log : {&extraction, &replacement}) {
        EXPECT_EQ(checkReportOrder(log->reports()), "");
        ASSERT_FALSE(log->reports().empty());
        EXPECT_EQ(log->reports().back().code, kVideoPlayerDone);
        for (std::thread::id thread : log->threads())
            EXPECT_NE(thread, std::this_thread::get_id());
    }
    EXPECT_TRUE(std::filesystem::exists(folder + "/sound.mp3"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/out.mp4"));
}

TEST(VideoJobRunnerTest, AJobThatFailsAtOnceStillReportsOnItsThread) {
    CJobLog log;
    {
        CVideoJobRunner runner;
        runner.startReplaceAudio("/nowhere/a.mp4", "/nowhere/b.mov", "/nowhere/c.wav",
                                 log.callback());
    }
    ASSERT_EQ(log.reports().size(), 1u);
    // An .mp4 source with a .mov output is refused for the mismatch, before the unreachable paths
    // could give an open failure.
    EXPECT_EQ(log.reports()[0].code, kVideoPlayerFormatMismatch);
    EXPECT_NE(log.threads()[0], std::this_thread::get_id());
}
