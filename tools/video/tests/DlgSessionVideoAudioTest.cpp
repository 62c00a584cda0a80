/*
 * Drives the modal dialog that offers to save a video's sound as an MP3, first with a job the test
 * scripts and then with the real one. DoModal blocks the test, so the steps are queued with
 * whenIdle beforehand and run one after another inside the dialog's own loop. They click, press
 * keys or send job reports, and keep what they see in locals that are checked once DoModal has
 * returned. A step that must run later than another, for instance inside a message box that the
 * first one causes, is queued from within that first step.
 */
#include "tools/video/DlgSessionVideoAudio.h"

#include "VideoFixtures.h"
#include "platform/testhost/TestHost.h"
#include "testsupport/ScratchFolder.h"
#include "tools/video/SessionVideoAudio.h"
#include "tools/video/VideoJobRunner.h"
#include "ui/UiDialogMessage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using platform::testhost::TestHost;
using namespace videotest;

namespace {

// These ids are looked up in the dialog, except kMessageBoxOkId, which belongs to the message box
// the dialog opens.
constexpr int kYesId = 1277;
constexpr int kNoId = 1276;
constexpr int kOkId = 4;
constexpr int kQuestionId = 1168;
constexpr int kProgressId = 1117;
constexpr int kLengthId = 1051;
constexpr int kMessageBoxOkId = 1000;

// The order of the fields matters: layoutOf and the two constants below fill them by position. The
// defaulted comparison lets a test check a whole layout with one EXPECT_EQ.
struct Layout {
    bool yes, no, ok, question, progress;
    bool operator==(const Layout&) const = default;
};

// An item that does not exist counts as hidden, so a changed id shows up as a layout that differs
// and not as a null access.
Layout layoutOf(CWnd& dialog) {
    auto shown = [&](int id) {
        CWnd* item = dialog.GetDlgItem(id);
        return item && item->IsWindowVisible();
    };
    return {shown(kYesId), shown(kNoId), shown(kOkId), shown(kQuestionId), shown(kProgressId)};
}

// In the order yes, no, ok, question, progress: first the question with its two answers, then
// nothing of these but the progress bar.
constexpr Layout kFirstLayout{true, true, false, true, false};
constexpr Layout kExtractingLayout{false, false, false, false, true};

// A missing item or one of another class gives "(missing)", so the test fails on a readable text
// instead of a null pointer.
std::string progressText(CWnd& dialog) {
    auto* progress = dynamic_cast<CUiControlProgress*>(dialog.GetDlgItem(kProgressId));
    return progress ? progress->getProgressText() : "(missing)";
}

std::string lengthText(CWnd& dialog) {
    auto* label = dynamic_cast<CUiControlLabel*>(dialog.GetDlgItem(kLengthId));
    return label ? label->getText() : "(missing)";
}

// GetWindowRect gives screen coordinates, so the click needs no conversion from the parent. The
// ASSERT leaves just this function; the caller's step goes on without the click.
void clickItem(TestHost& host, CWnd& parent, int id) {
    CWnd* item = parent.GetDlgItem(id);
    ASSERT_NE(item, nullptr);
    CRect rect;
    item->GetWindowRect(&rect);
    host.click(rect.CenterPoint());
}

// A job the test drives: it starts when the dialog asks and reports from a thread of its
// own whatever the test tells it to.
struct ScriptedJob {
    int starts = 0;
    std::string videoPath, mp3Path;
    VideoJobCallback callback;

    // Starts nothing by itself: it records the request and keeps the callback for report. The
    // lambda holds this, so the job has to outlive the dialog, which is why the tests declare it
    // first.
    CDlgSessionVideoAudio::StartExtraction starter() {
        return [this](const std::string& video, const std::string& mp3, VideoJobCallback job) {
            ++starts;
            videoPath = video;
            mp3Path = mp3;
            callback = std::move(job);
        };
    }
    // The thread is joined before this returns, so the callbacks have all run by then, while
    // whatever they posted still waits for the loop. The calling step occupies the user-interface
    // thread during the join, so a callback that waited for that thread would hang here. The
    // dialog must have started the job before, or the callback is empty.
    void report(const std::vector<std::pair<double, TypeVideoPlayerError>>& reports) {
        std::thread job([&] {
            for (const auto& [value, code] : reports)
                callback(value, code);
        });
        job.join();
    }
};

// The host is declared before the owner, so it is there when the window is created and still there
// when the destructor destroys it.
struct Stage {
    TestHost host;
    CWnd owner;
    Stage() {
        owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0);
    }
    ~Stage() { owner.DestroyWindow(); }
};

// The texts stay empty when no box came up, which is how the test of a successful run knows that
// none did.
struct BoxSeen {
    std::string title, text, progress;
    bool onTestThread = false;
};

// Reads the message box that is up, from inside its loop, and closes it with OK.
void readMessageBox(TestHost& host, CWnd& dialog, BoxSeen& seen) {
    // The box runs its own loop on top of the dialog's, so it is the active window here. What the
    // test needs is copied out before the click that closes it.
    auto* box = dynamic_cast<CUiDialogMessage*>(CWnd::FromHandle(host.activeWindow()));
    ASSERT_NE(box, nullptr);
    seen.title = box->title;
    seen.text = box->text;
    seen.progress = progressText(dialog);
    clickItem(host, *box, kMessageBoxOkId);
}

} // namespace

// The last extension alone is replaced, whatever its case: "clip.final.MOV" keeps ".final" and
// becomes "clip.final.mp3".
TEST(DlgSessionVideoAudioTest, MakesTheMp3NameBesideTheVideo) {
    const std::pair<const char*, const char*> cases[] = {
        {"/videos/clip.mp4", "/videos/clip.mp3"},
        {"/videos/clip.final.MOV", "/videos/clip.final.mp3"},
        {"/videos/my clip.mkv", "/videos/my clip.mp3"},
    };
    for (const auto& [video, mp3] : cases)
        EXPECT_EQ(CDlgSessionVideoAudio::mp3PathFor(video), mp3);
}

TEST(DlgSessionVideoAudioTest, YesExtractsWhileClosingIsRefusedAndDoneEndsWithTheMp3) {
    Stage stage;
    ScriptedJob job;
    CDlgSessionVideoAudio dialog(job.starter(), &stage.owner);
    // 3725 seconds are 1 * 3600 + 2 * 60 + 5, which the label shows as 01:02:05.
    dialog.sessionLength = 3725;
    dialog.videoPath = "/videos/clip.mp4";

    Layout first{}, extracting{}, whileClosed{};
    std::string length, before, directly, posted;
    bool openAfterEsc = false, openAfterClose = false;
    stage.host.whenIdle([&] {
        first = layoutOf(dialog);
        length = lengthText(dialog);
        clickItem(stage.host, dialog, kYesId);
    });
    // Runs after the click on Yes has been handled. Esc and WM_CLOSE are tried separately, as they
    // reach the dialog by different ways, and after each the window must still exist and still be
    // extracting.
    stage.host.whenIdle([&] {
        extracting = layoutOf(dialog);
        before = progressText(dialog);
        stage.host.key(VK_ESCAPE);
        openAfterEsc = ::IsWindow(dialog.GetSafeHwnd()) && dialog.isExtracting();
        dialog.SendMessage(WM_CLOSE);
        openAfterClose = ::IsWindow(dialog.GetSafeHwnd()) && dialog.isExtracting();
        whileClosed = layoutOf(dialog);
        job.report({{0.0, kVideoPlayerOk}, {0.25, kVideoPlayerOk}, {0.5, kVideoPlayerOk}});
        // Reports reach the dialog only through its message queue.
        directly = progressText(dialog);
    });
    // The loop has delivered the posted reports by now, so the bar shows the last of the three,
    // 0.5. The report of kVideoPlayerDone is then what ends DoModal.
    stage.host.whenIdle([&] {
        posted = progressText(dialog);
        job.report({{1.0, kVideoPlayerDone}});
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);

    EXPECT_EQ(first, kFirstLayout);
    EXPECT_EQ(length, "01:02:05");
    EXPECT_EQ(extracting, kExtractingLayout);
    // The number is padded to three places: two blanks before 0, one before 50.
    EXPECT_EQ(before, "  0%");
    EXPECT_TRUE(openAfterEsc);
    EXPECT_TRUE(openAfterClose);
    EXPECT_EQ(whileClosed, kExtractingLayout);
    EXPECT_EQ(directly, "  0%");
    EXPECT_EQ(posted, " 50%");
    EXPECT_EQ(job.starts, 1);
    EXPECT_EQ(job.videoPath, "/videos/clip.mp4");
    EXPECT_EQ(job.mp3Path, "/videos/clip.mp3");
    EXPECT_EQ(dialog.getMp3Path(), "/videos/clip.mp3");
    EXPECT_EQ(stage.host.stuckLoops, 0);
}

TEST(DlgSessionVideoAudioTest, AFailureIsToldOnTheUserInterfaceThreadAndGivesNoMp3) {
    Stage stage;
    ScriptedJob job;
    CDlgSessionVideoAudio dialog(job.starter(), &stage.owner);
    dialog.sessionLength = 60;
    dialog.videoPath = "/videos/clip.mp4";
    BoxSeen seen;
    stage.host.whenIdle([&] { clickItem(stage.host, dialog, kYesId); });
    const std::thread::id testThread = std::this_thread::get_id();
    // Each further step is queued by the one before it, so the loop handles the progress reports
    // before the failure is sent, and the failure before the box is looked for.
    stage.host.whenIdle([&] {
        job.report({{0.0, kVideoPlayerOk}, {0.4, kVideoPlayerOk}});
        stage.host.whenIdle([&] {
            job.report({{-1.0, kVideoPlayerOpenFailed}});
            // Runs inside the message box's loop, which the failure opens.
            stage.host.whenIdle([&] {
                seen.onTestThread = std::this_thread::get_id() == testThread;
                readMessageBox(stage.host, dialog, seen);
            });
        });
    });
    // A failure ends with IDOK just as success does; the empty MP3 path is what tells the caller
    // that there is no file.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(seen.title, "Video");
    EXPECT_EQ(seen.text, "Failed to extract audio (code 2).");
    EXPECT_TRUE(seen.onTestThread);
    // 0.4 had been reported before the failure, so this shows that the bar is back at zero by the
    // time the box is up.
    EXPECT_EQ(seen.progress, "  0%");
    EXPECT_EQ(dialog.getMp3Path(), "");
    EXPECT_EQ(stage.host.stuckLoops, 0);
}

// The two ways out differ in their result, IDOK for No and IDCANCEL for Esc, but neither may start
// the job or leave a path.
TEST(DlgSessionVideoAudioTest, NoOrEscapeBeforeExtractingEndsWithoutAJob) {
    struct Case {
        const char* name;
        bool escape;
        std::intptr_t result;
    };
    for (const Case& c : {Case{"No", false, IDOK}, Case{"Esc", true, IDCANCEL}}) {
        SCOPED_TRACE(c.name);
        Stage stage;
        ScriptedJob job;
        CDlgSessionVideoAudio dialog(job.starter(), &stage.owner);
        dialog.videoPath = "/videos/clip.mp4";
        stage.host.whenIdle([&] {
            if (c.escape)
                stage.host.key(VK_ESCAPE);
            else
                clickItem(stage.host, dialog, kNoId);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(job.starts, 0);
        EXPECT_EQ(dialog.getMp3Path(), "");
    }
}

namespace {

using Deadline = std::chrono::steady_clock::time_point;

// Waits in the dialog's loop for the job to end, reading a message box that comes up.
void waitForJob(TestHost& host, BoxSeen& seen, CDlgSessionVideoAudio* dialog, Deadline deadline) {
    // Polls by queueing itself again, so the dialog's loop can deliver the job's reports between
    // two looks. The step outlives this call: the dialog pointer and deadline are captured by
    // value, while host and seen must last until the loop has ended.
    host.whenIdle([&host, &seen, dialog, deadline] {
        CWnd* active = CWnd::FromHandle(host.activeWindow());
        if (dynamic_cast<CUiDialogMessage*>(active)) {
            readMessageBox(host, *dialog, seen);
            return;
        }
        // Another active window means that the dialog has closed. The pointer is just compared
        // here, so it does no harm that the dialog may be gone. The deadline keeps a job that
        // hangs from being polled forever.
        if (active != dialog || std::chrono::steady_clock::now() > deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        waitForJob(host, seen, dialog, deadline);
    });
}

// Answers the dialog that runSessionVideoAudio shows with Yes and waits for the job.
void answerYesAndWait(TestHost& host, BoxSeen& seen) {
    // runSessionVideoAudio creates the dialog itself and does not hand it out, so the step finds
    // it as the active window. It has to be queued before that call, which blocks until the dialog
    // ends.
    host.whenIdle([&host, &seen] {
        auto* dialog = dynamic_cast<CDlgSessionVideoAudio*>(CWnd::FromHandle(host.activeWindow()));
        ASSERT_NE(dialog, nullptr);
        clickItem(host, *dialog, kYesId);
        waitForJob(host, seen, dialog,
                   std::chrono::steady_clock::now() + std::chrono::seconds(120));
    });
}

struct RealRun {
    std::string folder;
    std::string returned;
    BoxSeen seen;
    // Starts at -1 so that a value that was never filled in cannot pass for the expected 0.
    int stuckLoops = -1;
};

// The dialog as the shell runs it, over a copy of the clip beside an older "clip.mp3",
// answered with Yes and run with the real job.
RealRun runWithRealJob(Clip clip, const std::string& folderName) {
    RealRun run;
    run.folder = testsupport::freshFolder(folderName).string();
    const std::string video = run.folder + "/clip.mp4";
    std::filesystem::copy_file(clipPath(clip), video);
    // Known bytes that are no MP3, so the tests can tell a replaced file from an untouched one.
    std::ofstream(run.folder + "/clip.mp3", std::ios::binary) << "the older sound";
    Stage stage;
    CVideoJobRunner runner;
    answerYesAndWait(stage.host, run.seen);
    // The sound flag is true even for the silent clip, so that the dialog comes up and the job
    // itself finds out that there is no sound.
    run.returned = runSessionVideoAudio(&stage.owner, video, true, 4, runner);
    run.stuckLoops = stage.host.stuckLoops;
    return run;
}

} // namespace

TEST(DlgSessionVideoAudioTest, TheRealJobReplacesAnOlderMp3AndHandsItsPathBack) {
    const RealRun run = runWithRealJob(Clip::mp4, "dialog-real");
    EXPECT_EQ(run.returned, run.folder + "/clip.mp3");
    EXPECT_EQ(run.seen.text, "");
    EXPECT_EQ(probeStreams(run.folder + "/clip.mp3").codecs, std::vector<std::string>{"mp3"});
    EXPECT_EQ(run.stuckLoops, 0);
}

TEST(DlgSessionVideoAudioTest, AFailedRealJobLeavesTheOlderMp3AndGivesNoPath) {
    const RealRun run = runWithRealJob(Clip::mp4Silent, "dialog-failed");
    EXPECT_EQ(run.returned, "");
    EXPECT_EQ(run.seen.text, "Failed to extract audio (code 2).");
    EXPECT_EQ(fileBytes(run.folder + "/clip.mp3"), "the older sound");
    EXPECT_EQ(run.stuckLoops, 0);
}

// The clip does have sound; the false flag alone must keep the dialog away. Should one come up
// after all, the queued step notes it and closes it with Esc, so the test fails instead of
// blocking.
TEST(DlgSessionVideoAudioTest, AVideoWithoutSoundIsNotAskedAbout) {
    Stage stage;
    CVideoJobRunner runner;
    bool asked = false;
    stage.host.whenIdle([&] {
        asked = true;
        stage.host.key(VK_ESCAPE);
    });
    EXPECT_EQ(runSessionVideoAudio(&stage.owner, clipPath(Clip::mp4), false, 4, runner), "");
    EXPECT_FALSE(asked);
}
