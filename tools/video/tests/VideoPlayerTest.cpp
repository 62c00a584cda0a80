/*
 * Runs CVideoPlayer on real clips, mostly with a fake clock, a fake session and a sink that
 * records each picture. The player's thread decodes and hands pictures over while the test thread
 * queues commands, so the tests wait on the sink's count or on a repaint before they look. Fake
 * time moves on when the player waits, which lets a 12 s clip play without 12 s passing. The
 * numbered clips carry their picture number in bars, so what was drawn can be compared with what
 * the player says it shows.
 */
#include "tools/video/VideoPlayer.h"
#include "tools/video/tests/VideoTestDoubles.h"

#include "testsupport/VideoClips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

using testsupport::VideoClip;
using testsupport::videoClip;

namespace {

// A player on the fake clock and a fake session, handing its pictures to a recorder.
struct PlayerFixture {
    // The order of these members matters: the player is declared last and so destroyed first,
    // while the clock, session, sink and counter that its thread and callbacks use still exist.
    FakeVideoClock clock;
    FakeSession session{clock};
    RecordingSink sink{&session};
    std::atomic<int> doneEvents = 0;
    CVideoPlayer player{&clock};

    TypeVideoPlayerError open(VideoClip clip, int width = 384, int height = 240) {
        return player.open(
            videoClip(clip).string(), &sink, width, height,
            [this](std::uint64_t& tick, std::uint64_t& ms) { session.position(tick, ms); },
            [this](TypeVideoPlayerError code) {
                // Other codes are not counted, so a test that waits for the end runs into its
                // timeout if the player reports a failure instead.
                if (code == kVideoPlayerDone)
                    ++doneEvents;
            });
    }
    // Every command before this one has been taken once the repaint's picture comes.
    HandedPicture settle() {
        // Read before the request, or a quick repaint could already be in the count and the wait
        // would be for one picture too many.
        const std::size_t before = sink.count();
        player.requestRepaint();
        EXPECT_TRUE(sink.waitFor(before + 1));
        return sink.last();
    }
};

// Polls in real time, 6000 times 10 ms or about 60 s, and looks once more at the end.
bool waitUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 6000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

} // namespace

TEST(VideoPlayer, FilesWithoutAPlayableVideoLeaveThePlayerStopped) {
    // A missing file fails to open, while a WAV opens but has no video stream, which gives the
    // other code.
    const struct {
        std::string path;
        TypeVideoPlayerError expected;
    } cases[] = {
        {"/nonexistent/clip.mp4", kVideoPlayerOpenFailed},
        {videoClip(VideoClip::SineWav).string(), kVideoPlayerFailed},
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        CVideoPlayer player;
        // Runs without a fake clock, session clock or event callback, since the open fails before
        // playback.
        EXPECT_EQ(player.open(c.path, &sink, 320, 240, {}, {}), c.expected) << c.path;
        EXPECT_FALSE(player.isStarted()) << c.path;
        CVideoInfo info;
        EXPECT_FALSE(player.getInfo(info)) << c.path;
        EXPECT_EQ(player.stepFrames(1), 0) << c.path;
    }
}

TEST(VideoPlayer, ShowsTheFirstPictureOfEveryContainerAfterOpening) {
    const struct {
        VideoClip clip;
        bool hasAudio;
    } cases[] = {
        {VideoClip::TestMp4, true},      {VideoClip::TestMp4Silent, false},
        {VideoClip::TestMkv, true},      {VideoClip::MjpegAvi, true},
        {VideoClip::Wmv, true},          {VideoClip::NumberedMp4, false},
        {VideoClip::NumberedAvi, false}, {VideoClip::NumberedOneKey, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(videoClip(c.clip).string());
        PlayerFixture f;
        ASSERT_EQ(f.open(c.clip, 320, 240), kVideoPlayerOk);
        // No play command is needed: opening by itself hands over picture 0 and leaves the player
        // paused.
        ASSERT_TRUE(f.sink.waitFor(1));
        const HandedPicture first = f.sink.last();
        EXPECT_EQ(first.number, 0);
        EXPECT_EQ(first.timeMs, 0);
        CVideoInfo info;
        ASSERT_TRUE(f.player.getInfo(info));
        EXPECT_EQ(info.hasAudio, c.hasAudio);
        EXPECT_GT(info.width, 0);
        EXPECT_GT(info.height, 0);
        // 4 s or 12 s clips; Matroska streams carry no duration of their own.
        EXPECT_TRUE(std::llabs(static_cast<long long>(info.durationMs) - 4000) <= 100 ||
                    std::llabs(static_cast<long long>(info.durationMs) - 12000) <= 100)
            << info.durationMs;
    }
}

TEST(VideoPlayer, FirstNumberedPictureReadsZero) {
    for (VideoClip clip :
         {VideoClip::NumberedMp4, VideoClip::NumberedAvi, VideoClip::NumberedOneKey}) {
        PlayerFixture f;
        ASSERT_EQ(f.open(clip), kVideoPlayerOk);
        ASSERT_TRUE(f.sink.waitFor(1));
        // The number is read from the pixels here, so a wrong picture is noticed even if its
        // number field says 0.
        EXPECT_EQ(f.sink.last().read, 0) << videoClip(clip);
    }
}

TEST(VideoPlayer, SeeksShowThePictureAtTheTargetAndStayPaused) {
    const VideoClip clips[] = {VideoClip::NumberedMp4, VideoClip::NumberedAvi,
                               VideoClip::NumberedOneKey};
    // Targets in ms, in this order on one player: inside the first group of 50, past the
    // next key picture, backward, to 0, near the end, between two pictures.
    const std::uint64_t targets[] = {1000, 2600, 1480, 0, 11960, 5010, 7000, 6000};
    for (VideoClip clip : clips) {
        PlayerFixture f;
        ASSERT_EQ(f.open(clip), kVideoPlayerOk);
        ASSERT_TRUE(f.sink.waitFor(1));
        for (std::uint64_t target : targets) {
            SCOPED_TRACE(videoClip(clip).string() + " to " + std::to_string(target));
            const std::size_t before = f.sink.count();
            f.player.seek(target);
            ASSERT_TRUE(f.sink.waitFor(before + 1));
            // The clips have 25 pictures a second: 2600 ms is picture 65, 11960 ms is 299, the
            // last one, and 5010 ms rounds from 125.25 down to 125.
            const int expected = static_cast<int>(std::lround(target * 25 / 1000.0));
            EXPECT_EQ(f.sink.last().read, expected);
            EXPECT_EQ(f.sink.last().number, expected);
            EXPECT_TRUE(f.player.isPaused());
        }
        // Paused: a repaint is the only picture after the last seek.
        const std::size_t settled = f.sink.count();
        // The last target, 6000 ms, is picture 150.
        EXPECT_EQ(f.settle().read, 150);
        EXPECT_EQ(f.sink.count(), settled + 1);
    }
}

TEST(VideoPlayer, ThreeSeeksQueuedWhilePausedShowOnlyTheNewest) {
    PlayerFixture f;
    ASSERT_EQ(f.open(VideoClip::NumberedMp4), kVideoPlayerOk);
    ASSERT_TRUE(f.sink.waitFor(1));
    // Stops the player thread when it next reads the clock, which the seek to 2000 makes it do.
    // The two later seeks are then sure to be in the queue before the first one is finished.
    f.clock.hold();
    f.player.seek(2000);
    ASSERT_TRUE(f.clock.waitUntilHeld());
    f.player.seek(4000);
    f.player.seek(6000);
    f.clock.release();
    // One picture came from opening, so the second is the first that any of the seeks produced.
    ASSERT_TRUE(f.sink.waitFor(2));
    EXPECT_EQ(f.sink.last().read, 150);
    f.settle();
    const auto pictures = f.sink.pictures();
    // Opening, the newest seek and the repaint make three. Pictures 50 and 100, the targets of the
    // first two seeks, must not appear.
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[1].read, 150);
    EXPECT_EQ(pictures[2].read, 150);
}

TEST(VideoPlayer, SeekToTheShownPictureHandsItOverAgain) {
    PlayerFixture f;
    ASSERT_EQ(f.open(VideoClip::NumberedMp4), kVideoPlayerOk);
    ASSERT_TRUE(f.sink.waitFor(1));
    f.player.seek(3000);
    ASSERT_TRUE(f.sink.waitFor(2));
    // Makes sure the thread is done with the seek, so that the number of clock reads taken next no
    // longer changes by itself. Its repaint is the third picture.
    f.settle();
    const int reads = f.clock.reads.load();
    // Within half a frame of the shown picture: no new seek (which looks at the clock).
    f.player.seek(3010);
    // Picture 75 is at 3000 ms and half a frame is 20 ms, so 3010 counts as the same picture. It
    // still has to be handed over, as the fourth, because a caller may wait for one.
    ASSERT_TRUE(f.sink.waitFor(4));
    EXPECT_EQ(f.sink.last().read, 75);
    EXPECT_EQ(f.clock.reads.load(), reads);
}

TEST(VideoPlayer, StepsMoveOnePictureAndStopAtTheStart) {
    PlayerFixture f;
    ASSERT_EQ(f.open(VideoClip::NumberedMp4), kVideoPlayerOk);
    ASSERT_TRUE(f.sink.waitFor(1));
    // There is nothing before picture 0, so the step reports 0 ms moved.
    EXPECT_EQ(f.player.stepFrames(-1), 0);
    f.settle();
    EXPECT_EQ(f.sink.last().read, 0);
    // Each step returns the time it moved, 40 ms a picture with its sign, and starts from where
    // the last one ended: 0, 1, 2, 1, 6, 5.
    const struct {
        int frames;
        std::int64_t ms;
        int picture;
    } steps[] = {{1, 40, 1}, {1, 40, 2}, {-1, -40, 1}, {5, 200, 6}, {-1, -40, 5}};
    for (const auto& s : steps) {
        const std::size_t before = f.sink.count();
        EXPECT_EQ(f.player.stepFrames(s.frames), s.ms);
        ASSERT_TRUE(f.sink.waitFor(before + 1));
        EXPECT_EQ(f.sink.last().read, s.picture);
    }
    // Steps queued before the picture came count from the one asked for.
    EXPECT_EQ(f.player.stepFrames(1), 40);
    EXPECT_EQ(f.player.stepFrames(1), 40);
    // From picture 5, two steps asked for in a row end at 7. Had both counted from the shown
    // picture, this would be 6.
    EXPECT_EQ(f.settle().read, 7);
}

TEST(VideoPlayer, AnEmptyWindowPacesButHandsNothingOver) {
    PlayerFixture f;
    // With no room to draw in, even the opening picture is not handed over, so there is no wait
    // for the sink here.
    ASSERT_EQ(f.open(VideoClip::NumberedMp4, 0, 0), kVideoPlayerOk);
    const std::uint64_t start = f.clock.now.load();
    f.session.start(0);
    f.player.play();
    // Paced against the session: the fake time runs on to the end of the clip.
    ASSERT_TRUE(waitUntil([&] { return f.doneEvents.load() == 1; }));
    // The clip's 300 pictures take 12000 ms. The bound leaves a second of slack but fails if the
    // player rushes through without waiting.
    EXPECT_GE(f.clock.now.load() - start, 11000u);
    EXPECT_EQ(f.sink.count(), 0u);
}

TEST(VideoPlayer, PlaysInStepWithTheSessionAndEndsOnce) {
    for (VideoClip clip : {VideoClip::NumberedMp4, VideoClip::NumberedAvi}) {
        SCOPED_TRACE(videoClip(clip).string());
        PlayerFixture f;
        ASSERT_EQ(f.open(clip), kVideoPlayerOk);
        ASSERT_TRUE(f.sink.waitFor(1));
        // The session starts from the current fake tick before play, so both begin at 0 ms.
        f.session.start(0);
        f.player.play();
        ASSERT_TRUE(waitUntil([&] { return f.doneEvents.load() == 1; }));
        const auto pictures = f.sink.pictures();
        // Nothing is late on the fake clock: every picture is shown.
        EXPECT_EQ(pictures.size(), 300u);
        for (const HandedPicture& p : pictures) {
            EXPECT_EQ(p.read, p.number);
            // One picture of difference is allowed: at a session time of 1000 ms, which is picture
            // 25, 24 to 26 pass.
            EXPECT_LE(std::abs(p.number - std::lround(p.sessionMs * 25 / 1000.0)), 1)
                << p.number << " at " << p.sessionMs;
        }
        // After the end the thread waits for a command without looking at the clock.
        const int reads = f.clock.reads.load();
        // Real time on purpose, as a thread that kept polling would raise the read count
        // meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(f.clock.reads.load(), reads);
        EXPECT_EQ(f.doneEvents.load(), 1);
        // A seek back brings pictures again.
        f.player.seek(2000);
        ASSERT_TRUE(waitUntil([&] { return f.sink.count() > pictures.size(); }));
    }
}

TEST(VideoPlayer, ALaggingVideoCatchesUpByDroppingPictures) {
    PlayerFixture f;
    ASSERT_EQ(f.open(VideoClip::NumberedMp4), kVideoPlayerOk);
    ASSERT_TRUE(f.sink.waitFor(1));
    f.session.start(0);
    // 4000 ms is 100 pictures at this rate, far more than the pacer's single correction of at most
    // 1000 ms can make up.
    f.session.aheadMs = 4000;
    f.player.play();
    ASSERT_TRUE(waitUntil([&] { return f.doneEvents.load() == 1; }));
    const auto pictures = f.sink.pictures();
    EXPECT_LT(pictures.size(), 300u);
    // Caught up within a second of play, and in step from there.
    for (const HandedPicture& p : pictures) {
        // The first second of fake time is left out, because the video is still behind while it
        // drops pictures.
        if (p.tick - f.session.startTick.load() < 1000)
            continue;
        EXPECT_LE(std::abs(p.number - std::lround(p.sessionMs * 25 / 1000.0)), 1) << p.number;
    }
}

TEST(VideoPlayer, PauseHoldsThePictureAndStopReturnsToTheLastSeek) {
    PlayerFixture f;
    ASSERT_EQ(f.open(VideoClip::NumberedMp4), kVideoPlayerOk);
    ASSERT_TRUE(f.sink.waitFor(1));
    f.player.seek(2000);
    ASSERT_TRUE(f.sink.waitFor(2));
    // Starts at the seek's target, so playback has no gap to make up.
    f.session.start(2000);
    f.player.play();
    // The opening and the seek gave two of these, so at least 18 come from playing.
    ASSERT_TRUE(f.sink.waitFor(20));
    f.player.pause();
    const HandedPicture held = f.settle();
    // Playback runs on until the pause is taken, as fast as pictures decode, so the exact picture
    // held is not known, just that it is past 50.
    EXPECT_GT(held.read, 50);
    EXPECT_EQ(f.settle().read, held.read);
    f.player.stop();
    // A repaint may still hand the held picture before the seek back has decoded.
    EXPECT_TRUE(waitUntil([&] { return f.sink.last().read == 50; }));
    EXPECT_EQ(f.settle().read, 50);
    EXPECT_TRUE(f.player.isPaused());
}

TEST(VideoPlayer, ResizedOutputKeepsTheAspect) {
    PlayerFixture f;
    ASSERT_EQ(f.open(VideoClip::NumberedMp4, 384, 240), kVideoPlayerOk);
    ASSERT_TRUE(f.sink.waitFor(1));
    f.player.setOutputSize(400, 400);
    const HandedPicture tall = f.settle();
    // The full width gives a height of 400 * 240 / 384 = 250, and the 150 rows left over are split
    // into bars of 75.
    EXPECT_EQ(tall.width, 400);
    EXPECT_EQ(tall.height, 250);
    EXPECT_EQ(tall.top, 75);
    EXPECT_EQ(tall.read, 0);
}

TEST(VideoPlayer, OpensAndClosesAgainAndClosesWhilePlaying) {
    FakeVideoClock clock;
    FakeSession session(clock);
    RecordingSink sink;
    // Declared after the clock, session and sink, since it is still open when the test ends and
    // its destructor runs before theirs.
    CVideoPlayer player(&clock);
    const auto sessionClock = [&session](std::uint64_t& t, std::uint64_t& ms) {
        session.position(t, ms);
    };
    for (int round = 0; round < 4; ++round) {
        const VideoClip clip = round % 2 ? VideoClip::MjpegAvi : VideoClip::TestMp4;
        ASSERT_EQ(player.open(videoClip(clip).string(), &sink, 160, 120, sessionClock, {}),
                  kVideoPlayerOk);
        // Rounds 0 and 1 close a paused player. Rounds 2 and 3, one for each clip, close while it
        // plays and with a seek perhaps still queued.
        if (round >= 2) {
            session.start(0);
            player.play();
            player.seek(1000);
        }
        player.close();
        EXPECT_FALSE(player.isStarted());
    }
    // Opening again without closing closes the first.
    ASSERT_EQ(
        player.open(videoClip(VideoClip::TestMp4).string(), &sink, 160, 120, sessionClock, {}),
        kVideoPlayerOk);
    ASSERT_EQ(player.open(videoClip(VideoClip::Wmv).string(), &sink, 160, 120, sessionClock, {}),
              kVideoPlayerOk);
    EXPECT_TRUE(player.isStarted());
}
