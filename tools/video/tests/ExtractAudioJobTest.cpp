/*
 * Runs the job that extracts a video's sound on generated clips and checks both of its results:
 * the sequence of reports and the files it leaves. Each test calls extract, which collects the
 * reports in a log, and then looks at the folder, where a failed run may leave neither a partial
 * MP3 nor a helper file. The sound itself is judged after decoding, by its length, the place of
 * its tone and the tone's frequency, because a lossy MP3 cannot be compared byte by byte.
 */
#include "tools/video/OrvenVideoUtils.h"

#include "VideoFixtures.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/resource.h>

using namespace videotest;

namespace {

// Counts on extractAudio making its last report before it returns: the callback points into a
// local log, whose reports are copied out straight afterwards.
std::vector<CJobLog::Report> extract(const std::string& video, const std::string& mp3) {
    CJobLog log;
    COrvenVideoUtils::extractAudio(video, mp3, log.callback());
    return log.reports();
}

// The stream is a temporary, so the file is closed and complete at the end of the statement,
// before a job looks at it.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(ExtractAudioJobTest, TheSoundOfEveryContainerBecomesAnMp3InStepWithTheSource) {
    for (Clip clip : {Clip::mp4, Clip::mkv, Clip::mov, Clip::mjpegAvi, Clip::wmv}) {
        SCOPED_TRACE(clipExtension(clip));
        const std::string video = clipPath(clip);
        ASSERT_FALSE(video.empty());
        const std::string folder =
            testsupport::freshFolder(std::string("extract-") + clipExtension(clip)).string();
        const std::string mp3 = folder + "/sound.mp3";

        const std::vector<CJobLog::Report> reports = extract(video, mp3);
        EXPECT_EQ(checkReportOrder(reports), "");
        // The start, at least one progress report and the final one. This also makes the index
        // size - 2 below a valid progress report.
        ASSERT_GE(reports.size(), 3u);
        EXPECT_EQ(reports.back().code, kVideoPlayerDone);
        EXPECT_EQ(reports.front().value, 0.0);
        // The stream's length is known (from the file where the stream has none), so the
        // bar comes close to the end.
        EXPECT_GT(reports[reports.size() - 2].value, 0.9);

        const ProbedStreams probed = probeStreams(mp3);
        // A single audio stream: the pictures must not come along.
        EXPECT_EQ(probed.types, std::vector<std::string>{"audio"});
        EXPECT_EQ(probed.codecs, std::vector<std::string>{"mp3"});
        const DecodedSound source = decodeSound(video);
        const DecodedSound sound = decodeSound(mp3);
        ASSERT_GT(sound.rate, 0);
        EXPECT_EQ(sound.rate, source.rate);
        // The clip's tone has silence before and after it, so its edges show a shift in time that
        // comparing the total lengths alone would miss.
        const SoundSpan sourceSpan = soundSpan(source);
        const SoundSpan span = soundSpan(sound);
        EXPECT_NEAR(span.start, sourceSpan.start, 0.05);
        EXPECT_NEAR(span.end, sourceSpan.end, 0.05);
        EXPECT_NEAR(sound.seconds(), source.seconds(), 0.1);
        // The stretch is given in samples of the left channel: at 44100 Hz the two values are
        // 52920 and 44100.
        const auto tone = testsupport::slice(testsupport::channel(sound.samples, 2, 0),
                                             static_cast<std::size_t>(1.2 * sound.rate),
                                             static_cast<std::size_t>(1.0 * sound.rate));
        EXPECT_NEAR(testsupport::peakFrequency(tone, sound.rate), kToneHz, 5.0);
        EXPECT_EQ(otherFiles(folder, {"sound.mp3"}), std::vector<std::string>{});
    }
}

// The video opens, so the start is reported, and the missing sound is found after that. This makes
// two reports, where a file that is no video gives just one.
TEST(ExtractAudioJobTest, AVideoWithoutSoundReportsItsStartThenFailsWithoutAFile) {
    const std::string folder = testsupport::freshFolder("extract-silent").string();
    const std::string mp3 = folder + "/sound.mp3";
    const std::vector<CJobLog::Report> reports = extract(clipPath(Clip::mp4Silent), mp3);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].value, 0.0);
    EXPECT_EQ(reports[0].code, kVideoPlayerOk);
    EXPECT_EQ(reports[1].value, -1.0);
    EXPECT_EQ(reports[1].code, kVideoPlayerOpenFailed);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(ExtractAudioJobTest, WhatIsNoVideoFailsToOpenAtOnce) {
    const std::string folder = testsupport::freshFolder("extract-novideo").string();
    const std::string notVideo = folder + "/notes.mp4";
    writeFile(notVideo, "not a video at all");
    // A missing file, a text with a video's extension, and a real sound file without pictures: the
    // last can be read as media and must still be refused.
    for (const std::string& video : {folder + "/missing.mp4", notVideo, sessionSoundPath()}) {
        SCOPED_TRACE(video);
        const std::vector<CJobLog::Report> reports = extract(video, folder + "/sound.mp3");
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].value, -1.0);
        EXPECT_EQ(reports[0].code, kVideoPlayerOpenFailed);
        EXPECT_FALSE(std::filesystem::exists(folder + "/sound.mp3"));
    }
}

// Under a file instead of a folder, or where a folder has the output's name.
TEST(ExtractAudioJobTest, AnOutputThatCannotBeWrittenFailsToOpenAndLeavesNoFile) {
    const std::string folder = testsupport::freshFolder("extract-unwritable").string();
    writeFile(folder + "/plain", "a file, not a folder");
    // A folder with the output's name can neither be opened for writing nor replaced by a finished
    // file.
    std::filesystem::create_directory(folder + "/taken.mp3");
    for (const std::string& output : {folder + "/plain/sound.mp3", folder + "/taken.mp3"}) {
        SCOPED_TRACE(output);
        const std::vector<CJobLog::Report> reports = extract(clipPath(Clip::mp4), output);
        EXPECT_EQ(checkReportOrder(reports), "");
        EXPECT_EQ(reports.back().code, kVideoPlayerOpenFailed);
        EXPECT_LT(reports.back().value, 0.0);
        EXPECT_EQ(otherFiles(folder, {"plain", "taken.mp3"}), std::vector<std::string>{});
        EXPECT_EQ(fileBytes(folder + "/plain"), "a file, not a folder");
        // The folder must still be there, with nothing written into it.
        EXPECT_TRUE(std::filesystem::is_empty(folder + "/taken.mp3"));
    }
}

// An older MP3 of the same name stays as it was until a complete new one replaces it.
TEST(ExtractAudioJobTest, AnOlderMp3IsReplacedOnlyByACompleteNewOne) {
    const std::string folder = testsupport::freshFolder("extract-older").string();
    const std::string mp3 = folder + "/sound.mp3";
    const std::string older = "the older sound";
    const std::string video = clipPath(Clip::mp4);
    ASSERT_FALSE(video.empty());

    writeFile(mp3, older);
    EXPECT_EQ(extract(clipPath(Clip::mp4Silent), mp3).back().code, kVideoPlayerOpenFailed);
    EXPECT_EQ(fileBytes(mp3), older) << "a video without sound";

    // A write that fails half-way: the file-size limit stops the job's writes.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The limit holds for the whole process, so it is put back right after the job, before
    // anything is checked. Lowering just the soft limit allows that without special rights. A
    // write past it fails with an error only while SIGXFSZ is ignored or handled, as that signal
    // ends the process by default.
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::vector<CJobLog::Report> failed = extract(video, mp3);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(checkReportOrder(failed), "");
    // The output could be opened and broke off later, hence kVideoPlayerFailed and not
    // kVideoPlayerOpenFailed.
    EXPECT_EQ(failed.back().code, kVideoPlayerFailed);
    EXPECT_EQ(fileBytes(mp3), older) << "a write that failed";

    // The same input succeeds once the limit is gone, so it was the limit that made the run before
    // fail.
    EXPECT_EQ(extract(video, mp3).back().code, kVideoPlayerDone);
    EXPECT_EQ(probeStreams(mp3).codecs, std::vector<std::string>{"mp3"});
    EXPECT_EQ(otherFiles(folder, {"sound.mp3"}), std::vector<std::string>{});
}
