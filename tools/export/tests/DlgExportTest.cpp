/*
 * Runs the export dialog modally on a test host and checks how it ends: completed, cancelled by
 * the user, or refused for its sample rate. runDialog drives every test here. It builds an owner
 * window and the dialog, plays the user from the pumpMessages hook that the export calls at each
 * display refresh, and copies what it saw into a DialogRun, because the windows are gone when the
 * tests compare. A completed export goes on into CDlgExportEnd, which has to be finished before
 * DoModal can return.
 */
#include "tools/export/DlgExport.h"

#include "ExportTestSession.h"
#include "core/base/UiHooks.h"
#include "platform/testhost/TestHost.h"
#include "platform/window/Services.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>

using namespace testsupport;

using platform::testhost::TestHost;

namespace {

// Every reading moves the time on by 30 ms, so that the export refreshes the display at
// every fourth block.
class SteppingClock : public platform::window::Clock {
public:
    // The first reading gives 1030. Four readings make 120 ms, the first step past 100 ms, so the
    // number of refreshes depends on the blocks and not on the speed of the machine.
    std::int64_t nowMs() override { return now += 30; }
    std::int64_t now = 1000;
};

enum class CancelAnswer { none, yes, cancel };

// The result and modalResult defaults are values that a completed export does not have, so a run
// that never got that far fails its checks.
struct DialogRun {
    CExportRender::Result result = CExportRender::Result::Failed;
    std::intptr_t modalResult = -1;
    int refreshes = 0;
    // Combined with "and" at each refresh, so a single refresh with an enabled owner makes it
    // false for good. It also stays true when there was no refresh at all, so it means something
    // only together with a check of refreshes.
    bool ownerDisabledWhileRendering = true;
    std::string cancelQuestion;
    // What "End of Export" was opened with; endOpened false when it was not.
    bool endOpened = false;
    std::string endFolder, endFileName, endVideoPath;
    bool endNeedsConversion = false;
    int endBurner = -1;
    std::string fileLabel, formatLabel, lengthLabel, progressText;
    std::vector<CEngineMessage> messages;
    int stuckLoops = 0;
};

// Gives null when the active window is of another kind, so the result doubles as the test for an
// open message box.
CUiDialogMessage* activeMessageBox(TestHost& host) {
    return dynamic_cast<CUiDialogMessage*>(CWnd::FromHandle(host.activeWindow()));
}

// The ASSERT leaves only this function, which therefore has to return void; after a missing item
// the caller carries on without a click.
void clickItem(TestHost& host, CWnd* parent, int id) {
    CWnd* item = parent ? parent->GetDlgItem(id) : nullptr;
    ASSERT_NE(item, nullptr);
    CRect rect;
    item->GetWindowRect(&rect);
    host.click(rect.CenterPoint());
}

// Runs the export dialog over an owner window on the test host; at the first refresh the
// user clicks Cancel and answers the question as given. "End of Export" is read and
// finished.
DialogRun runDialog(CExportTestSession& session, const std::string& path,
                    const CExportFormat& format, CancelAnswer answer = CancelAnswer::none,
                    const std::string& videoPath = "", int burner = 0) {
    DialogRun run;
    CCollectedMessages shown;
    TestHost host;
    platform::window::services().clock = std::make_shared<SteppingClock>();
    CWnd owner;
    owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0);
    // Set before the dialog is built on the document. Both values should come out again at the far
    // end, as endVideoPath and endBurner.
    session.doc->videoPath = videoPath;
    session.doc->audioOptions.burningDevice = burner;
    CDlgExport dialog(*session.doc, path, &owner);
    dialog.render().setFormat(format);

    // A control that is missing or of another type gives a text that no test expects, instead of a
    // null dereference.
    auto labelText = [&](int id) {
        auto* label = dynamic_cast<CUiControlLabel*>(dialog.GetDlgItem(id));
        return label ? label->getText() : std::string("(missing)");
    };
    // Queued at the first refresh but run at a later idle moment: the expected 100.00% shows that
    // the last block is done by then. The labels can still be read, and after a completed export
    // CDlgExportEnd is the active window.
    auto readNotice = [&] {
        run.fileLabel = labelText(1258);
        run.formatLabel = labelText(1125);
        run.lengthLabel = labelText(1051);
        if (auto* progress = dynamic_cast<CUiControlProgress*>(dialog.GetDlgItem(1117)))
            run.progressText = progress->getProgressText();
        if (auto* end = dynamic_cast<CDlgExportEnd*>(CWnd::FromHandle(host.activeWindow()))) {
            run.endOpened = true;
            run.endFolder = end->getFolder();
            run.endFileName = end->getFileName();
            run.endVideoPath = end->videoPath;
            run.endNeedsConversion = end->needsConversion;
            run.endBurner = end->burnerIndex;
            // Ends the inner dialog; without this the outer DoModal would go on waiting for a
            // user.
            end->SendMessage(UWM_COMMAND_ROW, CDlgExportEnd::kFinish);
        }
    };
    CUiHooks hooks;
    hooks.pumpMessages = [&] {
        ++run.refreshes;
        run.ownerDisabledWhileRendering =
            run.ownerDisabledWhileRendering && !owner.IsWindowEnabled();
        if (run.refreshes == 1 && answer != CancelAnswer::none) {
            // Queued before the click, because the question runs a modal loop of its own inside
            // host.pump(), and only a callback that is already waiting can answer it there.
            host.whenIdle([&] {
                if (CUiDialogMessage* box = activeMessageBox(host)) {
                    run.cancelQuestion = box->text;
                    // Buttons count from 1000 in the order shown: 1000 is Yes, and 1001 is Cancel,
                    // which lets the export go on.
                    clickItem(host, box, answer == CancelAnswer::yes ? 1000 : 1001);
                }
            });
            clickItem(host, &dialog, IDCANCEL);
        }
        if (run.refreshes == 1)
            host.whenIdle(readNotice);
        host.pump();
    };
    installUiHooks(hooks);
    run.modalResult = dialog.DoModal();
    // The hook refers to locals of this function, so it must be taken out before they go.
    installUiHooks({});
    run.result = dialog.getResult();
    run.stuckLoops = host.stuckLoops;
    run.messages = shown.all();
    owner.DestroyWindow();
    return run;
}

} // namespace

TEST(DlgExportTest, AnExportRunsModallyIntoTheEndOfExport) {
    CExportTestSession session;
    session.addTone(0.0, 3.0);
    const std::string path = fixturePath("dialog.wav");
    DialogRun run = runDialog(session, path, {kExportFormatWav, 3, 1, 44100}, CancelAnswer::none,
                              "/videos/clip.mp4", 1);
    EXPECT_EQ(run.result, CExportRender::Result::Completed);
    EXPECT_EQ(run.modalResult, IDOK);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_GT(run.refreshes, 10);
    EXPECT_TRUE(run.ownerDisabledWhileRendering) << "the session stays out of reach";
    EXPECT_TRUE(run.endOpened);
    EXPECT_EQ(run.endFolder, fixtureFolder());
    EXPECT_EQ(run.endFileName, "dialog.wav");
    EXPECT_EQ(run.endVideoPath, "/videos/clip.mp4");
    EXPECT_EQ(run.endBurner, 1);
    EXPECT_TRUE(run.endNeedsConversion) << "a 24-bit WAV is no CD audio";
    EXPECT_EQ(run.stuckLoops, 0);
    EXPECT_EQ(run.fileLabel, path);
    EXPECT_EQ(run.formatLabel, "WAV (uncompressed)");
    EXPECT_EQ(run.lengthLabel, "00:00:03");
    EXPECT_EQ(run.progressText, "100.00%");
    const SoundFile file = readSoundFile(path);
    // 3 s at 44100 Hz are 132300 frames; 700 more fill the last block, which makes 133000.
    EXPECT_EQ(file.frames, 3 * 44100 + 700);
    EXPECT_EQ(file.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_24);
}

// Both answers share the way up to the question at the first refresh. Yes has to end the export
// there and leave nothing on disk, while Cancel must let it run to a normal end, as if the
// question had never been asked.
TEST(DlgExportTest, CancelAsksFirstAndYesRemovesTheFile) {
    for (CancelAnswer answer : {CancelAnswer::yes, CancelAnswer::cancel}) {
        const bool yes = answer == CancelAnswer::yes;
        SCOPED_TRACE(yes ? "Yes" : "Cancel");
        CExportTestSession session;
        session.addTone(0.0, 3.0);
        const std::string path = fixtureFolder() + (yes ? "/cancel-yes.mp3" : "/cancel-no.mp3");
        DialogRun run = runDialog(session, path, {kExportFormatMp3, 3, 0, 44100}, answer);
        EXPECT_EQ(run.cancelQuestion, "Are you sure you want to cancel the export process?");
        EXPECT_EQ(run.result,
                  yes ? CExportRender::Result::Cancelled : CExportRender::Result::Completed);
        EXPECT_EQ(run.modalResult, yes ? IDCANCEL : IDOK);
        EXPECT_EQ(run.refreshes > 1, !yes) << "a confirmed Cancel stops at the next block";
        EXPECT_EQ(std::filesystem::exists(path), !yes);
        EXPECT_FALSE(leftoversBeside(path));
        EXPECT_EQ(run.endOpened, !yes) << "only a finished export goes on";
        if (!yes) {
            EXPECT_EQ(run.endFileName, "cancel-no.mp3");
            EXPECT_TRUE(run.endNeedsConversion);
            EXPECT_TRUE(run.endVideoPath.empty());
        }
        EXPECT_TRUE(run.messages.empty());
        EXPECT_EQ(run.stuckLoops, 0);
    }
}

// A failure returns IDCANCEL just as a confirmed Cancel does, so only getResult tells the two
// apart. With no refresh the pump hook never runs, which shows that the rate is refused before
// rendering.
TEST(DlgExportTest, ARefusedEncoderEndsTheDialogWithItsMessageOnly) {
    CExportTestSession session;
    session.addTone(0.0, 3.0);
    const std::string path = fixturePath("refused.mp3");
    DialogRun run = runDialog(session, path, {kExportFormatMp3, 3, 0, 96000});
    EXPECT_EQ(run.result, CExportRender::Result::Failed);
    EXPECT_EQ(run.modalResult, IDCANCEL);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0].text,
              "Cannot use sample rates higher than 48000 in compressed formats (MP3 and OGG).");
    EXPECT_EQ(run.refreshes, 0);
    EXPECT_FALSE(run.endOpened);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(run.stuckLoops, 0);
}

// Only a 16-bit WAV at 44100 Hz can go to a CD as it is. Each later case departs from that in one
// point: the rate, the sample type (3 is float) or the file format.
TEST(DlgExportTest, TheEndOfExportKnowsWhetherACdNeedsAConversion) {
    struct Case {
        const char* name;
        CExportFormat format;
        bool needsConversion;
    };
    const Case cases[] = {
        {"cd.wav", {kExportFormatWav, 3, 0, 44100}, false},
        {"rate.wav", {kExportFormatWav, 3, 0, 48000}, true},
        {"float.wav", {kExportFormatWav, 3, 3, 44100}, true},
        {"cd.ogg", {kExportFormatOgg, 3, 0, 44100}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CExportTestSession session;
        session.addTone(0.0, 1.0);
        DialogRun run = runDialog(session, fixturePath(c.name), c.format);
        // Needed before the comparison: endNeedsConversion is false by default, so the first case
        // would pass even if the end dialog had never opened.
        ASSERT_TRUE(run.endOpened);
        EXPECT_EQ(run.endFileName, c.name);
        EXPECT_EQ(run.endNeedsConversion, c.needsConversion);
    }
}
