/*
 * Runs the job that gives a video a new sound track and checks that the pictures pass through
 * unchanged while the sound becomes the session's. A good run is judged by its streams, codecs,
 * picture hashes and decoded tone; a failed one by its error code and by the folder, which must
 * hold no new file and any older output as it was. The replace helper turns each run into a list
 * of reports.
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

// The log is local and read as soon as replaceAudio returns, so the job must have reported its end
// by then. Mind the order of the three paths: source, output, then sound.
std::vector<CJobLog::Report> replace(const std::string& source, const std::string& output,
                                     const std::string& sound) {
    CJobLog log;
    COrvenVideoUtils::replaceAudio(source, output, sound, log.callback());
    return log.reports();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(ReplaceAudioJobTest, EveryContainerGetsTheSessionSoundBesideItsUntouchedPictures) {
    struct Case {
        Clip clip;
        const char* outputName;
        const char* videoCodec;
        const char* soundCodec;
    };
    // "OUT.MP4" shows that the case of the extension does not matter. The AVI source carries PCM
    // and the WMV source wmav2, so the expected aac and wmav1 also show that the new sound was
    // encoded for the container and the old one not kept.
    const Case cases[] = {
        {Clip::mp4, "out.mp4", "h264", "aac"},       {Clip::mp4, "OUT.MP4", "h264", "aac"},
        {Clip::mov, "out.mov", "h264", "aac"},       {Clip::mkv, "out.mkv", "h264", "aac"},
        {Clip::mjpegAvi, "out.avi", "mjpeg", "aac"}, {Clip::wmv, "out.wmv", "wmv2", "wmav1"},
    };
    const std::string sessionSound = sessionSoundPath();
    ASSERT_FALSE(sessionSound.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputName);
        const std::string source = clipPath(c.clip);
        ASSERT_FALSE(source.empty());
        // The two MP4 cases share this folder name, so the folder has to start empty each time, or
        // the first output would turn up among the other files of the second.
        const std::string folder =
            testsupport::freshFolder(std::string("replace-") + clipExtension(c.clip)).string();
        const std::string output = folder + "/" + c.outputName;

        const std::vector<CJobLog::Report> reports = replace(source, output, sessionSound);
        EXPECT_EQ(checkReportOrder(reports), "");
        ASSERT_GE(reports.size(), 3u);
        EXPECT_EQ(reports.back().code, kVideoPlayerDone);
        EXPECT_GT(reports[reports.size() - 2].value, 0.9);

        const ProbedStreams probed = probeStreams(output);
        // The order counts too: the video stream comes first, and the codecs and lengths below are
        // read by that position.
        EXPECT_EQ(probed.types, (std::vector<std::string>{"video", "audio"}));
        EXPECT_EQ(probed.codecs, (std::vector<std::string>{c.videoCodec, c.soundCodec}));
        const std::vector<std::string> hashes = pictureHashes(output);
        // The clips are made at 25 pictures a second. Equal counts and equal hashes mean that no
        // picture was dropped, repeated or altered.
        EXPECT_EQ(hashes.size(), static_cast<std::size_t>(kClipSeconds * 25));
        EXPECT_EQ(hashes, pictureHashes(source));
        ASSERT_EQ(probed.seconds.size(), 2u);
        EXPECT_NEAR(probed.seconds[0], probeStreams(source).seconds[0], 0.1);

        const DecodedSound sound = decodeSound(output);
        ASSERT_GT(sound.rate, 0);
        // Measured on the decoded sound: an ASF file gives each stream the file's length.
        EXPECT_NEAR(sound.seconds(), kSessionSoundSeconds, 0.1);
        // Both values are one second's worth of samples, 44100 each at 44100 Hz, which keeps the
        // measurement away from the start of the sound.
        const auto middle = testsupport::slice(testsupport::channel(sound.samples, 2, 0),
                                               static_cast<std::size_t>(sound.rate),
                                               static_cast<std::size_t>(sound.rate));
        EXPECT_NEAR(testsupport::peakFrequency(middle, sound.rate), kSessionToneHz, 5.0);
        EXPECT_EQ(otherFiles(folder, {c.outputName}), std::vector<std::string>{});
    }
}

// MOV and MKV could hold the same streams, yet the extension alone decides. The refusal is the one
// report; not even a start at 0.0 comes before it.
TEST(ReplaceAudioJobTest, AnotherExtensionIsRefusedAtOnceWithoutAFile) {
    const std::string folder = testsupport::freshFolder("replace-mismatch").string();
    for (const char* name : {"out.mov", "out.mkv", "out"}) {
        SCOPED_TRACE(name);
        const std::vector<CJobLog::Report> reports =
            replace(clipPath(Clip::mp4), folder + "/" + name, sessionSoundPath());
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].value, -1.0);
        EXPECT_EQ(reports[0].code, kVideoPlayerFormatMismatch);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(ReplaceAudioJobTest, AMissingSourceOrSoundFailsWithoutAFile) {
    const std::string folder = testsupport::freshFolder("replace-missing").string();
    struct Case {
        std::string source, sound;
        TypeVideoPlayerError code;
    };
    // A source that cannot be opened has its own code, while trouble with the sound gives the
    // general kVideoPlayerFailed.
    const Case cases[] = {
        {folder + "/missing.mp4", sessionSoundPath(), kVideoPlayerOpenFailed},
        {clipPath(Clip::mp4), folder + "/missing.wav", kVideoPlayerFailed},
        // A sound file without sound.
        {clipPath(Clip::mp4), clipPath(Clip::mp4Silent), kVideoPlayerFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " + " + c.sound);
        const std::vector<CJobLog::Report> reports =
            replace(c.source, folder + "/out.mp4", c.sound);
        EXPECT_EQ(checkReportOrder(reports), "");
        EXPECT_EQ(reports.back().code, c.code);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(ReplaceAudioJobTest, AnOutputThatCannotBeWrittenLeavesNoFileAndAnOlderOneAsItWas) {
    const std::string folder = testsupport::freshFolder("replace-unwritable").string();
    const std::string source = clipPath(Clip::mp4);
    const std::string sound = sessionSoundPath();
    ASSERT_FALSE(source.empty());
    ASSERT_FALSE(sound.empty());
    writeFile(folder + "/plain", "a file, not a folder");
    const std::vector<CJobLog::Report> underFile =
        replace(source, folder + "/plain/out.mp4", sound);
    EXPECT_EQ(checkReportOrder(underFile), "");
    // Differs from the extraction job, which reports kVideoPlayerOpenFailed for an output that it
    // cannot write.
    EXPECT_EQ(underFile.back().code, kVideoPlayerFailed);
    EXPECT_EQ(otherFiles(folder, {"plain"}), std::vector<std::string>{});

    const std::string output = folder + "/out.mp4";
    const std::string older = "the older video";
    writeFile(output, older);
    EXPECT_EQ(replace(source, output, folder + "/missing.wav").back().code, kVideoPlayerFailed);
    EXPECT_EQ(fileBytes(output), older) << "a sound file that cannot be opened";

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // 16384 bytes must stay below the size of a finished output, or the job would succeed and the
    // test lose its point. The limit is process-wide and is therefore restored before the results
    // are checked.
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::vector<CJobLog::Report> failed = replace(source, output, sound);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(checkReportOrder(failed), "");
    EXPECT_EQ(failed.back().code, kVideoPlayerFailed);
    EXPECT_EQ(fileBytes(output), older) << "a write that failed half-way";
    // Looked at after three failed runs, so a helper file left by any of them would show here.
    EXPECT_EQ(otherFiles(folder, {"plain", "out.mp4"}), std::vector<std::string>{});

    // With the limit restored the same call succeeds and the older bytes give way to a real video.
    EXPECT_EQ(replace(source, output, sound).back().code, kVideoPlayerDone);
    EXPECT_EQ(probeStreams(output).codecs, (std::vector<std::string>{"h264", "aac"}));
}
