// The background-video commands over a scripted player.
#include "FakeVideo.h"
#include "Studio.h"
#include "VideoStudio.h"

#include "core/base/Folders.h"
#include "core/base/Registry.h"
#include "shell/VideoCommands.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

// Puts a FakeVideo behind the view, so that a test scripts the player through video and reads back
// there what the commands did to it. The base declares the player before the studio, so it
// outlives the view that was given its address.
struct VideoStudio : VideoStudioOf<FakeVideo> {
    // Each call builds a new command object, so nothing that must last from one command to the
    // next, such as the shown window between two toggles, can be kept in it.
    CVideoCommands commands() { return CVideoCommands(*studio.view); }
    COrvenDoc& session() { return studio.session(); }
    // Queues the chooser's answer, so it must run before the command that opens the chooser.
    void choose(const std::string& path) {
        studio.host.fakes.fileChooser->answers.push_back({true, {path}});
    }
};

} // namespace

TEST(VideoCommandsTest, TheVideoSetsTheSessionLengthWithinTheSessionRange) {
    struct Case {
        const char* name;
        double durationMs;
        int length;
        std::string message;
    };
    // The length is cut to whole seconds, not rounded: 90999 ms is 90.999 s and gives 90. Five
    // seconds is raised to 10 and thirty hours (108000 s) is lowered to 86400, each with a
    // message.
    const Case cases[] = {
        {"a minute and a half", 90999.0, 90, ""},
        {"five seconds", 5000.0, 10, "Sessions should be at least 10 seconds long."},
        {"thirty hours", 30 * 3600000.0, 86400, "Sessions can be up to 24 hours long."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoStudio s;
        // The command stores the chosen file's folder under this name, as checked below, so each
        // case empties it first to see the fallback to the documents folder.
        regWriteString(RegHive::CurrentUser, "FolderVideo", "");
        s.video.info.durationMs = c.durationMs;
        s.choose("/videos/beach.mp4");
        Studio::Box box;
        // Only a length moved into the range brings up a box; in the first case box.shown has to
        // stay false.
        if (!c.message.empty())
            s.studio.answer(0, &box);
        s.commands().OnSetBackgroundVideo();

        auto& asked = s.studio.host.fakes.fileChooser->asked;
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].title, "Select a video file");
        EXPECT_EQ(asked[0].initialFolder, getDocumentsFolder()) << "an empty folder setting";
        EXPECT_EQ(s.session().length, c.length);
        EXPECT_EQ(box.shown, !c.message.empty());
        EXPECT_EQ(box.text, c.message);
        EXPECT_EQ(s.session().videoPath, "/videos/beach.mp4");
        EXPECT_TRUE(s.session().isSessionModified());
        EXPECT_TRUE(s.video.shown);
        EXPECT_EQ(s.video.title, "Background Video - beach.mp4");
        EXPECT_EQ(readFolderSetting("FolderVideo"), "/videos");
        // The saved session opens again.
        const std::string file = (testsupport::scratchFolder() / "video.orv").string();
        ASSERT_TRUE(s.session().OnSaveDocument(file));
        // A second document reads the file, so the length compared is the saved one and not the
        // one still in memory.
        COrvenDoc read;
        ASSERT_TRUE(read.OnOpenDocument(file));
        EXPECT_EQ(read.length, c.length);
    }
}

TEST(VideoCommandsTest, AVideoOfUnknownLengthChangesNeitherLengthNorVideo) {
    // Zero and negative durations count as unknown. They are refused, not raised to 10 seconds as
    // a short video would be.
    for (const double duration : {0.0, -1.0}) {
        VideoStudio s;
        s.session().videoPath = "/videos/old.mp4";
        s.video.info.durationMs = duration;
        s.choose("/videos/new.mp4");
        Studio::Box box;
        s.studio.answer(0, &box);
        s.commands().OnSetBackgroundVideo();
        EXPECT_TRUE(box.shown);
        EXPECT_EQ(box.text, "Failed to open the video.");
        EXPECT_EQ(s.session().length, kNewSessionLength);
        EXPECT_EQ(s.session().videoPath, "/videos/old.mp4");
        // The session was only given the old path, so this entry comes from the command itself:
        // after refusing the new video it opens the earlier one again.
        EXPECT_EQ(s.video.opened.back(), "/videos/old.mp4");
        EXPECT_FALSE(s.session().isSessionModified());
    }
}

TEST(VideoCommandsTest, AVideoThatCannotOpenIsReportedAndLeavesTheLength) {
    VideoStudio s;
    s.video.opens = false;
    s.choose("/videos/broken.mp4");
    Studio::Box box;
    s.studio.answer(0, &box);
    s.commands().OnSetBackgroundVideo();
    EXPECT_EQ(box.title, "Audio");
    EXPECT_EQ(box.text, "Failed to open the video.");
    EXPECT_EQ(s.session().length, kNewSessionLength);
    EXPECT_TRUE(s.session().videoPath.empty());
}

TEST(VideoCommandsTest, TheVideosSoundBecomesALastTrackWhenTaken) {
    VideoStudio s;
    s.video.info = {120000.0, true};
    s.video.extractedAudio = "/videos/beach audio.wav";
    s.choose("/videos/beach.mp4");
    const int before = s.session().tracks.getCount();
    s.commands().OnSetBackgroundVideo();
    // The sound is offered once, with the length the session has just taken from the video: 120000
    // ms is 120 s.
    EXPECT_EQ(s.video.offeredLengths, std::vector<int>{120});
    const CTracks& tracks = s.session().tracks;
    ASSERT_EQ(tracks.getCount(), before + 1);
    // Indexes start at 0, so the old count is the index of the added track.
    const CTrack& last = tracks.getTrack(before);
    EXPECT_EQ(last.type, TypeTrack::ExternalAudio);
    EXPECT_EQ(last.name, "Audio from Video");
    ASSERT_EQ(last.segments.getCount(), 1);
    // Segment bounds are fractions of the session, so 0 to 1 covers all 120 seconds.
    EXPECT_EQ(last.segments.getSegment(0)->start, 0.0);
    EXPECT_EQ(last.segments.getSegment(0)->end, 1.0);
}

TEST(VideoCommandsTest, RemovingTheVideoMarksTheSessionAndTogglingNeedsAVideo) {
    VideoStudio s;
    Studio::Box box;
    s.studio.answer(0, &box);
    s.commands().OnToggleVideoWindow();
    EXPECT_EQ(box.title, "Video");
    EXPECT_EQ(box.text, "This session doesn't have a background video.");

    // With false as second argument the video opens without its window, so the first toggle shows
    // it and the second hides it.
    ASSERT_TRUE(s.commands().openBackgroundVideo("/videos/beach.mp4", false));
    EXPECT_FALSE(s.video.shown);
    s.commands().OnToggleVideoWindow();
    EXPECT_TRUE(s.video.shown);
    s.commands().OnToggleVideoWindow();
    EXPECT_FALSE(s.video.shown);

    s.studio.answer(0, &box);
    s.commands().OnRemoveBackgroundVideo();
    EXPECT_EQ(box.text, "Background video was removed from the session.");
    EXPECT_EQ(box.icon, information);
    EXPECT_TRUE(s.session().videoPath.empty());
    EXPECT_GE(s.video.closes, 1);
    EXPECT_TRUE(s.session().isSessionModified());
}

TEST(VideoCommandsTest, WithoutAPlayerASessionKeepsTheVideoItNames) {
    // A plain Studio is built without a player. Opening then returns false, but the path stays in
    // the session.
    Studio studio;
    studio.session().videoPath = "/videos/beach.mp4";
    EXPECT_FALSE(CVideoCommands(*studio.view).openBackgroundVideo("/videos/beach.mp4", true));
    EXPECT_EQ(studio.session().videoPath, "/videos/beach.mp4");
    std::string message;
    EXPECT_EQ(sessionLengthOfVideo(9999.0, message), 10);
    // The message is checked after this call: 10.999 s is cut to 10, the least length allowed, so
    // none is left.
    EXPECT_EQ(sessionLengthOfVideo(10999.0, message), 10);
    EXPECT_TRUE(message.empty());
    // The cut comes before the range check: 86400.999 s becomes 86400, which is just allowed.
    // Compared uncut, it would be over the limit and give a message.
    EXPECT_EQ(sessionLengthOfVideo(86400999.0, message), 86400);
    EXPECT_TRUE(message.empty());
}
