/*
 * Drives a whole studio window through window messages and a clock the tests move by hand, then
 * checks the session, the mixer and the message boxes. Commands go in with send, timers fire when
 * host.advance moves the clock, and posted messages arrive when host.pump runs. The mixer keeps
 * its own pace, so tests that depend on its progress poll it with waitUntil. Positions in the
 * session are fractions of its length, while the mixer reports seconds: with a length of 1200,
 * 0.25 is 300. A box's answer is set up before the step that opens it, because that step does not
 * return until the box has closed.
 */
#include "Studio.h"

#include "core/engine/AudioMixer.h"
#include "testsupport/ScopedVariable.h"
#include "testsupport/ScratchFolder.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

namespace audio = platform::audio;

TEST(ViewStartupTest, StartupTimerBuildsTheWorkingSessionAndEnablesTheView) {
    // With false the startup timer is still pending, so the state before it can be checked: a
    // disabled view and a session of length 0.
    Studio studio(false);
    EXPECT_FALSE(studio.host.quitRequested);
    EXPECT_FALSE(studio.view->IsWindowEnabled());
    EXPECT_EQ(studio.session().length, 0);
    EXPECT_FALSE(studio.session().showPlayhead);
    // The layer's shortest timer period, as the framework's.
    studio.host.advance(10);
    EXPECT_TRUE(studio.view->IsWindowEnabled());
    EXPECT_TRUE(studio.session().startupDone);
    EXPECT_TRUE(studio.session().showPlayhead);
    EXPECT_EQ(studio.session().length, 1200);
    EXPECT_EQ(studio.session().tracks.getCount(), kTrackTypeCount);
    EXPECT_FALSE(studio.view->splash().isShown());
    EXPECT_EQ(studio.host.native(studio.frame->m_hWnd)->title, "Untitled - ORVEN Studio");
    // One shot: a later tick builds nothing again.
    studio.addTone(0, 5);
    studio.host.advance(10);
    // A second build would have dropped the tone and left the session empty.
    EXPECT_FALSE(studio.session().isSessionEmpty());
}

TEST(ViewPlaybackTest, PlayOnAnEmptySessionShowsTheMessageAndStartsNothing) {
    Studio studio;
    Studio::Box box;
    studio.answer(0, &box);
    studio.send(UWM_PLAY);
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, "Session");
    EXPECT_EQ(box.text, "The session is empty.");
    EXPECT_EQ(box.details, "Please add segments to this session.");
    EXPECT_FALSE(studio.session().isPlaying);
    EXPECT_FALSE(studio.document->mixer.isRunning());
}

TEST(ViewPlaybackTest, PlayThenPauseAndPlayResumeAtThePausePositionNotTheCursor) {
    Studio studio;
    // In real time the 1200 second tone cannot run out during the test, so when the mixer stops, a
    // command has stopped it.
    Studio::useNullOutput(audio::NullPacing::RealTime);
    COrvenDoc& doc = studio.session();
    studio.addTone(0, 1200);
    doc.cursorPosition = 0.25;
    studio.send(UWM_PLAY);
    ASSERT_TRUE(doc.isPlaying);
    ASSERT_TRUE(studio.document->mixer.isRunning());
    EXPECT_GE(studio.document->mixer.getPlaybackPosition(), 300.0);
    // Lets the playhead move clear of its start at 300, so that a pause position can be told from
    // the cursor.
    ASSERT_TRUE(
        Studio::waitUntil([&] { return studio.document->mixer.getPlaybackPosition() > 300.2; }));

    studio.send(UWM_PAUSE);
    EXPECT_FALSE(doc.isPlaying);
    EXPECT_TRUE(doc.isPaused);
    EXPECT_FALSE(studio.document->mixer.isRunning());
    const double paused = doc.pausePosition;
    EXPECT_GT(paused * 1200, 300.2);
    // The upper bound leaves almost 30 seconds for a slow machine, yet still catches a position
    // that jumped.
    EXPECT_LT(paused * 1200, 330.0);

    // Puts the cursor at 1080 seconds, far beyond the pause near 300, so the position after Play
    // tells which of the two was used.
    doc.cursorPosition = 0.9;
    studio.send(UWM_PLAY);
    ASSERT_TRUE(doc.isPlaying);
    EXPECT_FALSE(doc.isPaused);
    const double resumed = studio.document->mixer.getPlaybackPosition();
    // The fraction was multiplied back into seconds, so a rounding error of 1e-6 is allowed.
    EXPECT_GE(resumed, paused * 1200 - 1e-6);
    EXPECT_LT(resumed, 0.9 * 1200);

    // Stop forgets the pause: the next Play starts at the cursor.
    studio.send(UWM_STOP);
    EXPECT_FALSE(doc.isPlaying);
    EXPECT_FALSE(doc.isPaused);
    studio.send(UWM_PLAY);
    EXPECT_GE(studio.document->mixer.getPlaybackPosition(), 0.9 * 1200 - 1e-6);
    studio.send(UWM_STOP);
}

TEST(ViewPlaybackTest, PauseWhileStoppedChangesNothing) {
    Studio studio;
    studio.addTone(0, 10);
    studio.send(UWM_PAUSE);
    EXPECT_FALSE(studio.session().isPaused);
    EXPECT_EQ(studio.session().pausePosition, 0.0);
}

TEST(ViewPlaybackTest, PlaybackStopsAtTheNextTickAfterTheEndOfTheSession) {
    Studio studio;
    COrvenDoc& doc = studio.session();
    studio.addTone(0, 2);
    studio.send(UWM_PLAY);
    ASSERT_TRUE(doc.isPlaying);
    ASSERT_TRUE(Studio::waitUntil([&] { return !studio.document->mixer.isRunning(); }));
    // The mixer has ended by itself, but the view's timer has not fired while waiting, so the
    // session still counts as playing until the tick below.
    EXPECT_TRUE(doc.isPlaying);
    studio.host.advance(kPlaybackTimerMs);
    EXPECT_FALSE(doc.isPlaying);
    EXPECT_FALSE(doc.isPaused);
}

TEST(ViewPlaybackTest, PlayheadLeavingTheVisibleWindowStopsPlayback) {
    Studio studio;
    Studio::useNullOutput(audio::NullPacing::RealTime);
    COrvenDoc& doc = studio.session();
    studio.addTone(0, 1200);
    doc.viewStart = 0.0;
    doc.viewEnd = 0.5;
    // The playhead starts at 720 seconds while the window ends at 600. Play still begins, and the
    // first timer tick stops it.
    doc.cursorPosition = 0.6;
    studio.send(UWM_PLAY);
    ASSERT_TRUE(doc.isPlaying);
    studio.host.advance(kPlaybackTimerMs);
    EXPECT_FALSE(doc.isPlaying);
    EXPECT_FALSE(studio.document->mixer.isRunning());
}

TEST(ViewPlaybackTest, AProcessorLoadOfAHundredPercentStopsPlaybackUnderPlaybackOverload) {
    struct Case {
        double load;
        bool stops;
    };
    // The limit itself counts as overload: 0.999 plays on, 1.0 stops. A load of 1.7 brings the
    // same 100% text as 1.0.
    const Case cases[] = {{0.0, false}, {0.999, false}, {1.0, true}, {1.7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load);
        // Declared before the studio, so the counter that the callback holds by reference outlives
        // the view that calls it.
        int reads = 0;
        CViewServices services;
        services.playbackLoad = [&reads, load = c.load] {
            ++reads;
            return load;
        };
        Studio studio(true, services);
        Studio::useNullOutput(audio::NullPacing::RealTime);
        COrvenDoc& doc = studio.session();
        studio.addTone(0, 1200);
        studio.send(UWM_PLAY);
        ASSERT_TRUE(doc.isPlaying);
        Studio::Box box;
        studio.answer(0, &box);
        studio.host.advance(kPlaybackTimerMs);
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(box.shown, c.stops);
        EXPECT_EQ(doc.isPlaying, !c.stops);
        EXPECT_EQ(studio.document->mixer.isRunning(), !c.stops);
        if (!c.stops) {
            studio.send(UWM_STOP);
            continue;
        }
        EXPECT_FALSE(doc.isPaused);
        EXPECT_EQ(box.title, "Playback Overload");
        EXPECT_EQ(box.text, "Playback load 100%.");
        EXPECT_EQ(box.details,
                  "The session is too complex for your computer to play it in real-time.\n\nFor "
                  "better playback performance, please select a lower quality setting (sample "
                  "rate) in the Options window from the top toolbar.");
        EXPECT_EQ(box.icon, exclamation);
        // Once: the refresh timer has gone with the run.
        Studio::Box again;
        studio.answer(0, &again);
        studio.host.advance(kPlaybackTimerMs * 3);
        EXPECT_FALSE(again.shown);
        // Three more periods without another reading show that the timer is gone, not merely that
        // the box is held back.
        EXPECT_EQ(reads, 1);
    }
}

TEST(ViewPlaybackTest, MixerErrorStopsPlaybackAndShowsTheTextOfItsCode) {
    Studio studio;
    Studio::useNullOutput(audio::NullPacing::RealTime);
    COrvenDoc& doc = studio.session();
    studio.addTone(0, 1200);
    studio.send(UWM_PLAY);
    // Going through a pause first makes the failure hit a resumed run, so the isPaused check below
    // also covers a pause left behind.
    studio.send(UWM_PAUSE);
    studio.send(UWM_PLAY);
    ASSERT_TRUE(doc.isPlaying);
    Studio::Box box;
    studio.answer(0, &box);
    // From another thread, as the mixer thread posts it: the code alone.
    std::thread([hwnd = studio.view->m_hWnd] {
        // Posting only queues the message. The join makes sure it is in the queue before pump
        // looks there, and the handling then runs on the test's own thread.
        PostMessage(hwnd, UWM_MIXER_ERROR, CMixerFailure::NotFinite, 0);
    }).join();
    studio.host.pump();
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, "Audio Mixer");
    EXPECT_EQ(box.text, kMixerNotFiniteText);
    EXPECT_FALSE(doc.isPlaying);
    EXPECT_FALSE(doc.isPaused);
    EXPECT_FALSE(studio.document->mixer.isRunning());
    // No failure: nothing happens.
    studio.send(UWM_MIXER_ERROR, CMixerFailure::None);
}

TEST(ViewPlaybackTest, MixerErrorPostedToAClosedViewIsNotDelivered) {
    Studio studio;
    // The handle is copied while the view exists, as it is needed after the close to ask whether
    // the window is gone.
    const HWND view = studio.view->m_hWnd;
    PostMessage(view, UWM_MIXER_ERROR, CMixerFailure::NotFinite, 0);
    studio.frame->SendMessage(WM_CLOSE);
    ASSERT_FALSE(IsWindow(view));
    // No box shows for a dead view.
    studio.host.pump();
    // Passes with no active window at all, or with one that is not a message box; the null test
    // comes first, so FromHandle is not asked about a null handle.
    EXPECT_EQ(studio.host.activeWindow() == nullptr ||
                  !dynamic_cast<CUiDialogMessage*>(CWnd::FromHandle(studio.host.activeWindow())),
              true);
}

TEST(ViewPlaybackTest, StepsAndRewindKeepTheCursorInsideTheSession) {
    struct Case {
        double cursor;
        UINT message;
        double expected;
    };
    // One step is a second, 1/1200 of the session. Stepping back from half a second would give
    // -0.5/1200, which is held at 0; stepping forward from 1.0 stays at 1.0.
    const Case cases[] = {
        {0.0, UWM_STEP_BACK, 0.0},
        {1.0, UWM_STEP_FORWARD, 1.0},
        {0.5, UWM_STEP_FORWARD, 0.5 + 1.0 / 1200},
        {0.5, UWM_STEP_BACK, 0.5 - 1.0 / 1200},
        {0.5 / 1200, UWM_STEP_BACK, 0.0},
        {0.7, UWM_REWIND, 0.0},
    };
    Studio studio;
    for (const Case& c : cases) {
        studio.session().cursorPosition = c.cursor;
        studio.send(c.message);
        EXPECT_NEAR(studio.session().cursorPosition, c.expected, 1e-12)
            << "cursor " << c.cursor << " message " << c.message;
    }
    // Rewind in a zoomed window lands on its start.
    studio.session().viewStart = 0.4;
    studio.session().viewEnd = 0.6;
    studio.session().isPaused = true;
    studio.send(UWM_REWIND);
    EXPECT_DOUBLE_EQ(studio.session().cursorPosition, 0.4);
    // Rewind also drops the pause; otherwise the next Play would resume at the old pause position
    // instead of the new cursor.
    EXPECT_FALSE(studio.session().isPaused);
}

TEST(MainFrameTest, ClosingAModifiedSessionAsksAndCancelKeepsTheProgramRunning) {
    Studio studio;
    studio.session().setSessionModified();
    Studio::Box box;
    studio.answer(2, &box); // Cancel
    studio.frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, "Session");
    EXPECT_EQ(box.text, "The session was modified. Do you want to save the changes?");
    ASSERT_TRUE(IsWindow(studio.frame->m_hWnd));
    // Cancel leaves the modified mark in place, which is why the second close asks again.
    EXPECT_TRUE(studio.session().isSessionModified());

    Studio::Box second;
    studio.answer(1, &second); // No
    studio.frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(second.shown);
    EXPECT_FALSE(IsWindow(studio.frame->m_hWnd));
}

TEST(MainFrameTest, ClosingAnUnmodifiedSessionAsksNothingAndStopsPlayback) {
    Studio studio;
    studio.addTone(0, 1200);
    // A modified mark left by adding the tone would bring up the save question and hide what is
    // tested here.
    studio.session().clearModified();
    Studio::useNullOutput(audio::NullPacing::RealTime);
    studio.send(UWM_PLAY);
    ASSERT_TRUE(studio.document->mixer.isRunning());
    Studio::Box box;
    studio.answer(0, &box);
    studio.frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(box.shown);
    EXPECT_FALSE(IsWindow(studio.frame->m_hWnd));
    // The mixer is read after the frame is destroyed, so the document must outlive its window.
    EXPECT_FALSE(studio.document->mixer.isRunning());
}

TEST(MainFrameTest, MinimumTrackingSizeIsTheMinimumScreenSize) {
    Studio studio;
    MINMAXINFO info{};
    // The handler writes its answer through the pointer before SendMessage returns; the structure
    // starts zeroed, so a size left unset would fail the checks.
    studio.frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, kMinScreenWidth);
    EXPECT_EQ(info.ptMinTrackSize.y, kMinScreenHeight);
}

TEST(ViewPlaybackTest, AGeneratorThatFailsWhilePlayingStopsPlaybackWithItsText) {
    // An installation without the noise clips.
    const testsupport::ScopedVariable data("ORVEN_DATA_DIR",
                                           testsupport::scratchFolder("no-clips").string());
    {
        // Built inside the variable's scope, so the studio is gone before the variable is.
        Studio studio;
        Studio::useNullOutput(audio::NullPacing::RealTime);
        COrvenDoc& doc = studio.session();
        const int track = studio.trackOfKind(TypeTrack::Noise);
        std::unique_ptr<CSegment> noise = CSegments::createSegment(TypeTrack::Noise);
        noise->start = 0.0;
        noise->end = 0.5;
        // The track takes ownership, and noise is null from here on.
        doc.tracks.getTrack(track).segments.insertSegment(std::move(noise));
        studio.send(UWM_PLAY);
        ASSERT_TRUE(doc.isPlaying);
        // Play succeeds and the failure comes later from the mixer. Nothing is pumped during this
        // wait, so the box cannot open before its answer is set up.
        ASSERT_TRUE(Studio::waitUntil([&] { return studio.document->mixer.hasError(); }));
        Studio::Box box;
        studio.answer(0, &box);
        // Pumps on each try, because the error flag may be visible before the message about it has
        // been queued.
        ASSERT_TRUE(Studio::waitUntil([&] {
            studio.host.pump();
            return box.shown;
        }));
        EXPECT_EQ(box.title, "Audio Mixer");
        // Unlike the fixed text for NotFinite, this one comes from the failing generator, so only
        // the word that identifies it is checked.
        EXPECT_NE(box.text.find("noise"), std::string::npos) << box.text;
        EXPECT_FALSE(doc.isPlaying);
        EXPECT_FALSE(studio.document->mixer.isRunning());
    }
}
