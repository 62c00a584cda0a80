/*
 * Exports small generated sessions through CExportRender without a dialog and checks the files,
 * the progress reports, the messages and the threads left behind. exportSession is the common
 * path: it sets the format, a stepped clock and a listener, installs a pumpMessages hook that can
 * cancel at a chosen refresh, and returns an ExportRun with all that was noted. The tests go from
 * completed files through cancelling to failures of the encoder, the folder and a generator. A
 * cancelled or failed export must leave no file and no worker thread.
 */
#include "tools/export/ExportRender.h"

#include "ExportTestSession.h"
#include "core/base/UiHooks.h"
#include "platform/audio/EncoderCommands.h"
#include "testsupport/ScopedVariable.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/ThreadCount.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

using namespace testsupport;

using testing::HasSubstr;

namespace {

// progress and remaining grow together, so the same index in both belongs to the same report.
struct ExportRun {
    CExportRender::Result result = CExportRender::Result::Failed;
    std::vector<double> progress;
    std::vector<std::string> remaining;
    std::vector<CEngineMessage> messages;
    unsigned endFrame = 0;
    int pumps = 0;
    std::size_t threadsAtFirstPump = 0;
};

// Exports the session with a clock that moves 30 ms per reading, so that every fourth
// block refreshes the display. cancelAtPump > 0 cancels at that dispatch of messages;
// threads are the mixer's rendering threads (0: one per processor).
ExportRun exportSession(CExportTestSession& session, const std::string& path,
                        const CExportFormat& format, int cancelAtPump = 0, int threads = 0) {
    CCollectedMessages shown;
    ExportRun run;
    CExportRender render(*session.doc, path);
    render.setFormat(format);
    render.setRenderThreads(threads);
    // The clock holds a reference to this counter and moves it at each reading, so it has to live
    // as long as the render is used.
    std::int64_t ticks = 5000;
    render.setClock([&ticks] { return ticks += 30; });
    render.setListener(
        {.started = {}, .progress = [&](double fraction, const std::string& remaining) {
             run.progress.push_back(fraction);
             run.remaining.push_back(remaining);
         }});
    CUiHooks hooks;
    hooks.pumpMessages = [&] {
        // Counted inside the first refresh, while rendering is under way; after run() returns the
        // mixer's workers would no longer show.
        if (run.pumps == 0)
            run.threadsAtFirstPump = threadCount();
        // The count is raised before the comparison, so the first refresh is number 1 and the
        // default of 0 never cancels.
        if (++run.pumps == cancelAtPump)
            render.cancel();
    };
    installUiHooks(hooks);
    run.result = render.run();
    // The hook refers to render and run, both locals, so it must not outlast this call.
    installUiHooks({});
    run.endFrame = render.getTotalFrames();
    run.messages = shown.all();
    return run;
}

// Integer division drops the remainder, and the added part lifts every incomplete block to a whole
// one. 132300 frames become 133000, while an exact multiple stays as it is.
unsigned roundedUpToBlocks(unsigned frames) {
    return (frames + kExportBlockFrames - 1) / kExportBlockFrames * kExportBlockFrames;
}

// For WAV, sampleType 0 to 3 stands for 16-bit, 24-bit, 32-bit and float samples; the compressed
// cases leave it at 0. codec is the name that probeStream should report.
struct FormatCase {
    int formatType;
    int sampleType;
    unsigned rate;
    int bitrateIndex;
    const char* codec;
};

// Puts a folder first on PATH for the scope, holding the programs given.
class ScopedPath {
public:
    // Programs are looked up in this folder before the rest of PATH, so a script in it stands in
    // for the real encoder. With keepRest false the folder is the whole of PATH, and an empty one
    // hides every program that is looked up by name. The change holds for the entire process until
    // the destructor puts the old value back.
    explicit ScopedPath(const std::string& name, bool keepRest = true)
        : folder_(fixturePath(name)), saved_(std::getenv("PATH")) {
        std::filesystem::create_directories(folder_);
        ::setenv("PATH", keepRest ? (folder_ + ":" + saved_).c_str() : folder_.c_str(), 1);
    }
    ~ScopedPath() { ::setenv("PATH", saved_.c_str(), 1); }
    void addScript(const std::string& program, const std::string& body) {
        const std::string file = folder_ + "/" + program;
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it is made executable and started.
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        ::chmod(file.c_str(), 0755);
    }

private:
    std::string folder_;
    std::string saved_;
};

} // namespace

// Covers each WAV sample type and a range of rates for the compressed formats, and compares what
// was asked for with what a probe of the finished file finds.
TEST(ExportRenderTest, EachFormatHoldsTheSessionToItsEndFrame) {
    const FormatCase cases[] = {
        {kExportFormatWav, 0, 44100, 3, "pcm_s16le"}, {kExportFormatWav, 1, 44100, 3, "pcm_s24le"},
        {kExportFormatWav, 2, 48000, 3, "pcm_s32le"}, {kExportFormatWav, 3, 96000, 3, "pcm_f32le"},
        {kExportFormatMp3, 0, 11025, 3, "mp3"},       {kExportFormatMp3, 0, 22050, 3, "mp3"},
        {kExportFormatMp3, 0, 44100, 3, "mp3"},       {kExportFormatMp3, 0, 48000, 6, "mp3"},
        {kExportFormatOgg, 0, 22050, 2, "vorbis"},    {kExportFormatOgg, 0, 44100, 3, "vorbis"},
        {kExportFormatOgg, 0, 48000, 3, "vorbis"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.formatType << " sample type "
                                        << c.sampleType << " at " << c.rate);
        CExportTestSession session;
        session.addTone(0.0, 2.3);
        // The neutral ending shows that the format set on the render picks the encoding, not the
        // file name.
        const std::string path = fixturePath("each-") + std::to_string(c.formatType) + "-" +
                                 std::to_string(c.sampleType) + "-" + std::to_string(c.rate) +
                                 ".file";
        // CExportFormat takes the bitrate index before the sample type, unlike the order of the
        // fields in FormatCase.
        ExportRun run =
            exportSession(session, path, {c.formatType, c.bitrateIndex, c.sampleType, c.rate});
        // Stops here on failure, since the probes below need a finished file.
        ASSERT_EQ(run.result, CExportRender::Result::Completed);
        EXPECT_TRUE(run.messages.empty());
        // The cast cuts off the fraction, and 2.3 has no exact binary value, so the expected count
        // repeats the calculation in steps instead of naming a number such as 101430.
        EXPECT_EQ(run.endFrame, static_cast<unsigned>(2.3 / 3 * 3 * c.rate));
        const ProbedStream probed = probeStream(path);
        EXPECT_EQ(probed.codec, c.codec);
        EXPECT_EQ(probed.rate, c.rate);
        EXPECT_EQ(probed.channels, 2u);
        const long frames = decodedFrames(path);
        // The decoded length may pass the end frame, because the last block is written whole, but
        // by no more than one block. Falling short would mean that the end of the session was
        // lost.
        EXPECT_GE(frames, static_cast<long>(run.endFrame));
        EXPECT_LE(frames, static_cast<long>(run.endFrame + kExportBlockFrames));
        EXPECT_FALSE(leftoversBeside(path));
    }
}

// The tone runs from 0.5 s to 1.25 s, that is from frame 22050 to frame 55125. The file is filled
// up to 56000 frames, so there is a silent stretch at both ends to look at.
TEST(ExportRenderTest, AWavEndsOnAWholeBlockWithSilenceAfterTheLastSegment) {
    CExportTestSession session;
    session.addTone(0.5, 1.25);
    const std::string path = fixturePath("blocks.wav");
    // Sample type 3 writes uncompressed floats, so silence can be compared with exactly 0; a lossy
    // format could leave small values there.
    ExportRun run = exportSession(session, path, {kExportFormatWav, 3, 3, 44100});
    ASSERT_EQ(run.result, CExportRender::Result::Completed);
    const unsigned endFrame = static_cast<unsigned>(1.25 / 3 * 3 * 44100);
    ASSERT_EQ(run.endFrame, endFrame);
    const SoundFile file = readSoundFile(path);
    const std::vector<float>& frames = file.samples;
    ASSERT_EQ(file.frames, roundedUpToBlocks(endFrame));
    // Takes frame numbers, with the end left out. The samples are interleaved stereo, two to a
    // frame, hence the doubled bounds.
    auto peak = [&](std::size_t from, std::size_t to) {
        float most = 0.0f;
        for (std::size_t i = 2 * from; i < 2 * to; ++i)
            most = std::max(most, std::abs(frames[i]));
        return most;
    };
    EXPECT_EQ(peak(0, 22050), 0.0f) << "nothing before the segment";
    EXPECT_GT(peak(22050, endFrame), 0.01f);
    EXPECT_EQ(peak(endFrame, static_cast<std::size_t>(file.frames)), 0.0f);
}

// The low rate keeps the numbers small: 3 s are 66150 frames. At the first refresh 63150 of them
// remain, which at 3000 frames per 120 ms takes about 2.5 s and is shown as 2 seconds.
TEST(ExportRenderTest, ProgressRisesEveryHundredMillisecondsAndEndsAtOne) {
    CExportTestSession session;
    session.addTone(0.0, 3.0);
    ExportRun run =
        exportSession(session, fixturePath("progress.wav"), {kExportFormatWav, 3, 0, 22050});
    ASSERT_EQ(run.result, CExportRender::Result::Completed);
    // With blocks of 1000 frames this gives 67 blocks, so 16 refreshes and 18 reports. The three
    // blocks after the last refresh get no report of their own.
    const unsigned blocks = roundedUpToBlocks(3 * 22050) / kExportBlockFrames;
    // At 30 ms per block the display is refreshed at every fourth block, between the
    // first report of 0 and the last of 1.
    ASSERT_EQ(run.progress.size(), 2 + blocks / 4);
    EXPECT_EQ(run.progress.front(), 0.0);
    EXPECT_EQ(run.progress.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(run.progress.begin(), run.progress.end()));
    // The report before the last comes from a refresh with blocks still to write, so only the
    // closing report may say 1.
    EXPECT_LT(run.progress[run.progress.size() - 2], 1.0);
    EXPECT_EQ(run.pumps, static_cast<int>(blocks / 4)) << "messages dispatched at each refresh";
    // The first refresh: 3000 of 66150 frames written in 120 ms.
    EXPECT_EQ(run.remaining[1], "2 seconds");
    // At the end there is no time left to estimate, so the text is empty rather than zero seconds.
    EXPECT_TRUE(run.remaining.back().empty());
}

// The earliest moment at which a user can cancel: the output has been started, but only a few
// blocks have been rendered.
TEST(ExportRenderTest, CancelAtTheFirstRefreshLeavesNoFile) {
    for (int format : {kExportFormatWav, kExportFormatMp3, kExportFormatOgg}) {
        SCOPED_TRACE(format);
        CExportTestSession session;
        session.addTone(0.0, 3.0);
        const std::string path = fixturePath("cancel.") + std::to_string(format);
        // Taken after the session is set up, so that only threads started by the export can make a
        // difference.
        const std::size_t threadsBefore = threadCount();
        ExportRun run = exportSession(session, path, {format, 3, 0, 44100}, 1);
        EXPECT_EQ(threadCountSettled(threadsBefore), threadsBefore) << "no worker left running";
        // A single tone starts no mixer worker, although 0 allows one thread per processor. The
        // compressed formats are left out of this count.
        if (format == kExportFormatWav) {
            EXPECT_EQ(run.threadsAtFirstPump, threadsBefore) << "rendered on the calling thread";
        }
        EXPECT_EQ(run.result, CExportRender::Result::Cancelled);
        EXPECT_TRUE(run.messages.empty());
        EXPECT_EQ(run.pumps, 1) << "the loop stops at the next block";
        EXPECT_LT(run.progress.back(), 1.0) << "a cancelled export never shows 100 %";
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(leftoversBeside(path));
    }
}

// Three overlapping segments give the mixer lanes to share out among threads, so the cancel has to
// stop the workers as well as the loop. The fifth refresh falls at block 20 of 441, when there is
// progress to show but the end is far off.
TEST(ExportRenderTest, CancelMidWayWithLanesOnThreadsLeavesNoFileAndNoWorker) {
    for (int format : {kExportFormatWav, kExportFormatMp3}) {
        SCOPED_TRACE(format);
        CExportTestSession session(10);
        session.addTone(0.0, 10.0);
        session.addNoise(0.0, 10.0);
        session.addNoise(2.0, 9.0);
        const std::string path = fixturePath("cancel-pooled.") + std::to_string(format);
        // A sanitizer starts a helper thread of its own once the process makes its first
        // thread.
        std::thread([] {}).join();
        const std::size_t threadsBefore = threadCount();
        ExportRun run = exportSession(session, path, {format, 3, 0, 44100}, 5, 3);
        // Three rendering threads include the calling one, so only two are added. As above, the
        // number is checked for WAV alone.
        if (format == kExportFormatWav) {
            EXPECT_EQ(run.threadsAtFirstPump, threadsBefore + 2) << "two workers beside the caller";
        }
        EXPECT_EQ(threadCountSettled(threadsBefore), threadsBefore) << "no worker left running";
        EXPECT_EQ(run.result, CExportRender::Result::Cancelled);
        EXPECT_TRUE(run.messages.empty());
        EXPECT_EQ(run.pumps, 5);
        ASSERT_FALSE(run.progress.empty());
        EXPECT_GT(run.progress.back(), 0.0) << "cancelled mid-way";
        EXPECT_LT(run.progress.back(), 1.0);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(leftoversBeside(path));
    }
}

// Follows an encoder through its life: refused settings, a program that cannot be started, one
// that dies while being fed, and one that reads everything but reports failure on exit. Each must
// give exactly one message, which names the stage that failed.
TEST(ExportRenderTest, AFailingEncoderShowsItsMessageAndLeavesNoFile) {
    struct Case {
        const char* name;
        int format;
        unsigned rate;
        // An empty string leaves PATH alone, for the cases that are refused because of their
        // settings.
        const char* lame; // a stand-in script; null hides every encoder
        const char* text;
    };
    const Case cases[] = {
        {"refused rate", kExportFormatMp3, 96000, "",
         "Cannot use sample rates higher than 48000 in compressed formats (MP3 and OGG)."},
        {"missing program", kExportFormatMp3, 44100, nullptr,
         "Failed to start the encoder stream - compression."},
        {"missing Vorbis program", kExportFormatOgg, 44100, nullptr,
         "Failed to start the encoder stream - compression."},
        {"Vorbis refuses every bitrate at 11025 Hz", kExportFormatOgg, 11025, "",
         "The OGG encoder cannot use 192 kbps at a sample rate of 11025 Hz."},
        {"encoder dies", kExportFormatMp3, 44100, "head -c 1000 >/dev/null; exit 1",
         "Failed to write to the encoder."},
        {"encoder fails at the end", kExportFormatMp3, 44100, "cat >/dev/null; exit 2",
         "The encoder failed to complete the sound file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 20 s of sound are far more than a pipe can hold, so an encoder that has died is noticed
        // while blocks are still being written.
        CExportTestSession session(20);
        session.addTone(0.0, 20.0);
        // The position in the table keeps the names apart, which works only because c refers to
        // the array element and is not a copy.
        const std::string path = fixturePath("fails-") + std::to_string(&c - cases) + ".mp3";
        std::unique_ptr<ScopedPath> scoped;
        if (c.lame == nullptr) {
            scoped = std::make_unique<ScopedPath>("empty-bin", false);
        } else if (*c.lame) {
            scoped = std::make_unique<ScopedPath>("fake-bin-" + std::to_string(&c - cases));
            scoped->addScript("lame", c.lame);
        }
        ExportRun run = exportSession(session, path, {c.format, 3, 0, c.rate});
        scoped.reset();
        EXPECT_EQ(run.result, CExportRender::Result::Failed);
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_EQ(run.messages[0].caption, "File Encoder");
        EXPECT_EQ(run.messages[0].text, c.text);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(leftoversBeside(path));
        // Checked for the refused rate only; the other cases make no claim about how much progress
        // was shown before the failure.
        if (c.rate > 48000) {
            EXPECT_TRUE(run.progress.empty()) << "refused before any progress is shown";
        }
    }
}

// An export folder that has gone is made again; one that cannot be made is named.
TEST(ExportRenderTest, AMissingExportFolderIsMadeOrNamed) {
    const std::string base = freshFolder("export-folder").string();
    // No folder can be made below a plain file, so the second case fails whatever rights the user
    // has.
    std::ofstream(base + "/plain") << "a file, not a folder";
    struct Case {
        std::string folder;
        bool made;
    };
    // The first case lacks two levels, so the parents have to be made along with the folder
    // itself.
    const Case cases[] = {{base + "/gone/deeper", true}, {base + "/plain/below", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        CExportTestSession session(5);
        session.addTone(0.0, 5.0);
        const std::string path = c.folder + "/session.wav";
        const ExportRun run = exportSession(session, path, {kExportFormatWav, 3, 0, 44100});
        if (c.made) {
            EXPECT_EQ(run.result, CExportRender::Result::Completed);
            EXPECT_TRUE(std::filesystem::is_regular_file(path));
            EXPECT_TRUE(run.messages.empty());
            continue;
        }
        EXPECT_EQ(run.result, CExportRender::Result::Failed);
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_EQ(run.messages[0].text, "Failed to make the export folder.");
        // The details must name the folder, so that the user can tell which setting to change.
        EXPECT_THAT(run.messages[0].details, HasSubstr(c.folder));
        EXPECT_TRUE(run.progress.empty());
    }
}

// The noise starts at 1.5 s, half-way through the 3 s session, so the export first renders good
// blocks and then fails. The failure must come out the same whether the lane runs on the calling
// thread or on a worker, and whether the blocks go to a WAV or to an encoder.
TEST(ExportRenderTest, AGeneratorFailureFailsTheExportWithItsMessage) {
    // Without the installed noise clips the noise segment cannot start.
    const ScopedVariable data("ORVEN_DATA_DIR", scratchFolder("no-data").string());
    // A sanitizer starts a helper thread of its own once the process makes its first thread.
    std::thread([] {}).join();
    // On one thread, and with each lane on a thread of its own beside a lane that renders on.
    struct Case {
        int format;
        int threads;
    };
    for (const Case c : {Case{kExportFormatWav, 1}, Case{kExportFormatMp3, 1},
                         Case{kExportFormatWav, 3}, Case{kExportFormatMp3, 3}}) {
        SCOPED_TRACE(std::to_string(c.format) + " on " + std::to_string(c.threads));
        const int format = c.format;
        CExportTestSession session;
        session.addTone(0.0, 3.0);
        session.addNoise(1.5, 2.5);
        // This tone overlaps the noise from 2.0 s on, so there is other work in the session when
        // the noise lane fails.
        session.addTone(2.0, 3.0);
        const std::string path = fixturePath("generator.") + std::to_string(format);
        const std::size_t threadsBefore = threadCount();
        ExportRun run = exportSession(session, path, {format, 3, 0, 44100}, 0, c.threads);
        EXPECT_EQ(threadCountSettled(threadsBefore), threadsBefore) << "no worker left running";
        EXPECT_EQ(run.result, CExportRender::Result::Failed);
        // One message only: stopping the encoder because of the mixer's failure must not add a
        // complaint of its own.
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_EQ(run.messages[0].caption, "Audio Mixer");
        EXPECT_EQ(run.messages[0].text, "Failed to open the smooth noise sound file.");
        EXPECT_EQ(run.messages[0].details, "");
        EXPECT_GT(run.progress.size(), 1u) << "it failed while rendering";
        EXPECT_LT(run.progress.back(), 1.0);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(leftoversBeside(path));
    }
}

// Checks the static helpers and needsCdConversion without running an export.
TEST(ExportRenderTest, TextsAndLimitsOfAnExport) {
    EXPECT_EQ(CExportRender::getFormatName(kExportFormatWav), "WAV (uncompressed)");
    EXPECT_EQ(CExportRender::getFormatName(kExportFormatMp3), "MP3 (compressed)");
    EXPECT_EQ(CExportRender::getFormatName(kExportFormatOgg), "OGG (compressed)");
    // 3725 s are 1 h 2 min 5 s. The extra 44099 frames are one short of another second and are
    // dropped, not rounded up.
    EXPECT_EQ(CExportRender::getLengthText(3725u * 44100 + 44099, 44100), "01:02:05");
    EXPECT_EQ(CExportRender::getLengthText(86400u * 48000, 48000), "24:00:00");

    // The limit is 4000000000 bytes of stereo sound, and reaching it exactly is still allowed. A
    // frame takes 4 bytes in 16-bit, 6 in 24-bit and 8 in 32-bit or float, so 666666666 frames of
    // type 1 fit with 3999999996 bytes and one more does not. The size has to be worked out in
    // more than 32 bits: the 24-hour case below needs 16588800000 bytes, which would wrap to
    // 3703898112 and seem to fit.
    struct Limit {
        unsigned frames;
        int sampleType;
        bool exceeds;
    };
    for (const Limit& l :
         {Limit{1000000000, 0, false}, Limit{1000000001, 0, true}, Limit{666666666, 1, false},
          Limit{666666667, 1, true}, Limit{500000000, 2, false}, Limit{500000001, 3, true}}) {
        EXPECT_EQ(CExportRender::exceedsWaveLimit(l.frames, l.sampleType), l.exceeds)
            << l.frames << " frames of sample type " << l.sampleType;
    }
    // 24 hours at 48000 Hz in 16-bit samples is an RF64 file.
    EXPECT_TRUE(CExportRender::exceedsWaveLimit(86400u * 48000, 0));

    struct Conversion {
        CExportFormat format;
        bool needed;
    };
    CExportTestSession session;
    for (const Conversion& c : {Conversion{{kExportFormatWav, 3, 0, 44100}, false},
                                Conversion{{kExportFormatWav, 3, 1, 44100}, true},
                                Conversion{{kExportFormatWav, 3, 0, 48000}, true},
                                Conversion{{kExportFormatMp3, 3, 0, 44100}, true}}) {
        // The answer comes from the format alone; run() is not called, so nothing is exported to
        // this path.
        CExportRender render(*session.doc, "unused");
        render.setFormat(c.format);
        EXPECT_EQ(render.needsCdConversion(), c.needed);
    }
}
