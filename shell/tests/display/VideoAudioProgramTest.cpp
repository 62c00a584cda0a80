// The sound of a chosen background video on the real program: where its MP3 cannot be
// written the extraction says so with the open failure's code and adds no track; from a
// folder where it can, Yes adds the "Audio from Video" track on that MP3.
#include "shell/tests/display/StudioDesk.h"

#include "core/model/TrackTypes.h"
#include "testsupport/VideoClips.h"

#include <gtest/gtest.h>

using namespace studiodesk;

namespace {

inline const Point kSelectVideoRow = menuRow(kSessionButton, 1, 1);

// The offer's Yes button at 146, 80, 50 x 14 dialog units, and its name inside the borders.
const CRect kOfferYes{146, 80, 196, 94};
constexpr int kYesBorder = 5;

struct VideoAudioRun {
    Studio& studio;

    // Session, Select Background Video, the clip chosen, then the offer's Yes.
    testing::AssertionResult chooseAndTakeTheSound(const fs::path& video) const {
        if (!studio.menu(kSessionButton, kSelectVideoRow))
            return testing::AssertionFailure() << "no menu";
        if (!desktop().chooseFile("Select a video file", video, studio.program().pid()))
            return testing::AssertionFailure() << "no chooser";
        // The clip is 4 s long: the session takes the shortest length and says so first.
        const WindowId shortBox = studio.box();
        const std::string tooShort = "Sessions should be at least 10 seconds long.";
        if (shortBox == 0 ||
            Studio::flat(studio.boxText(shortBox, tooShort)).find(tooShort) == std::string::npos ||
            !desktop().answer(shortBox, {"Return"}))
            return testing::AssertionFailure() << "no box on the session's length";
        const WindowId offer = studio.window("Background Video");
        if (offer == 0 || !desktop().waitForFocus(offer, 10s))
            return testing::AssertionFailure() << "no offer with the keyboard";
        const Rect yes = onDialog(desktop().geometry(offer), kOfferYes);
        const Rect name{yes.x + kYesBorder, yes.y + kYesBorder / 2, yes.width - 2 * kYesBorder,
                        yes.height - kYesBorder};
        const std::string shown =
            desktop().waitForText(name, [](const std::string& t) { return t == "Yes"; });
        if (shown != "Yes")
            return testing::AssertionFailure() << "read \"" << shown << "\" for Yes";
        if (!studio.click(middleOf(yes)))
            return testing::AssertionFailure() << "no click";
        return testing::AssertionSuccess();
    }
};

int tracksNamed(const COrvenDoc& doc, const std::string& name) {
    int count = 0;
    for (int i = 0; i < doc.tracks.getCount(); ++i)
        count += doc.tracks.getTrack(i).name == name ? 1 : 0;
    return count;
}

} // namespace

TEST(VideoAudioProgramTest, AnMp3ThatCannotBeWrittenIsToldByItsCodeAndOneThatCanBecomesATrack) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    const fs::path folder = testsupport::freshFolder("video-audio-program");
    const fs::path blocked = folder / "blocked", open = folder / "open";
    fs::create_directories(blocked);
    fs::create_directories(open);
    const fs::path clip = testsupport::videoClip(testsupport::VideoClip::TestMp4);
    fs::copy_file(clip, blocked / "clip.mp4");
    fs::copy_file(clip, open / "clip.mp4");
    // A folder where the MP3 would go: no one can write the file there, root included.
    fs::create_directories(blocked / "clip.mp3" / "inside");
    Studio studio(folder / "studio");
    ASSERT_TRUE(studio.open());
    const VideoAudioRun run{studio};

    ASSERT_TRUE(run.chooseAndTakeTheSound(blocked / "clip.mp4")) << studio.errors();
    const WindowId box = studio.box();
    ASSERT_NE(box, 0u) << studio.errors();
    const std::string failed = "Failed to extract audio (code 2).";
    const std::string shown = Studio::flat(studio.boxText(box, failed));
    EXPECT_NE(shown.find(failed), std::string::npos) << shown;
    ASSERT_TRUE(desktop().answer(box, {"Return"}));
    EXPECT_TRUE(desktop().titleGoes("Background Video"));
    EXPECT_TRUE(fs::is_directory(blocked / "clip.mp3" / "inside"));

    ASSERT_TRUE(run.chooseAndTakeTheSound(open / "clip.mp4")) << studio.errors();
    EXPECT_TRUE(desktop().titleGoes("Background Video", 20s)) << studio.errors();
    EXPECT_EQ(studio.boxesShown(), 0);
    // The video's window took the keyboard: a click in the main window's empty properties
    // column gives it back, as a user would.
    ASSERT_TRUE(studio.click({1700, 500}));
    ASSERT_TRUE(desktop().waitForFocus(studio.main(), 10s));
    const fs::path saved = folder / "with-video.orv";
    ASSERT_TRUE(studio.save(saved)) << studio.errors();
    const auto doc = readSession(saved);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->videoPath, (open / "clip.mp4").string());
    EXPECT_EQ(tracksNamed(*doc, "Audio from Video"), 1);
    EXPECT_GT(fs::file_size(open / "clip.mp3"), 0u);
    studio.quit();
}
