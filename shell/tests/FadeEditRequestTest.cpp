#include "CommandHelpers.h"

#include "shell/FadeEditRequest.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

// The edited side opens as a cross-fade when its block overlaps the neighbour's by a pixel.
TEST(FadeEditRequestTest, AnOverlappedSideOpensAsACrossFade) {
    Studio studio;
    const double w = studio.view->tracksPane().contentRect.Width();
    ASSERT_GT(w, 200);
    struct Case {
        const char* name;
        double firstEnd, secondStart; // in pixels of the session at zoom 1
        double zoom;
        int selected, which;
        const char* caption;
        int mode;
    };
    const Case cases[] = {
        {"fade in over the previous", 120, 100, 1, 1, 0, "Fade In (Cross-fade)", 2},
        {"fade out with nothing next", 120, 100, 1, 1, 1, "Fade Out", 1},
        {"fade out over the next", 120, 100, 1, 0, 1, "Fade Out (Cross-fade)", 2},
        {"fade in with nothing before", 120, 100, 1, 0, 0, "Fade In", 0},
        {"an overlap within one pixel", 100.7, 100.2, 1, 1, 0, "Fade In", 0},
        {"the same overlap at zoom 2", 100.7, 100.2, 2, 1, 0, "Fade In (Cross-fade)", 2},
        {"touching blocks", 100, 100, 1, 0, 1, "Fade Out", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSegments& segments =
            studio.session().tracks.getTrack(studio.trackOfKind(TypeTrack::Tone)).segments;
        segments.removeAll();
        CSegment& first = addSegment(studio, TypeTrack::Tone, 10 / w, c.firstEnd / w);
        CSegment& second = addSegment(studio, TypeTrack::Tone, c.secondStart / w, 180 / w);
        first.fadeInCurve = 2;
        first.fadeInSeconds = 1.5;
        first.fadeOutCurve = 3;
        first.fadeOutSeconds = 2.5;
        second.fadeInCurve = 4;
        second.fadeInSeconds = 3.5;
        second.fadeOutCurve = 5;
        second.fadeOutSeconds = 4.5;
        studio.session().zoom = c.zoom;
        selectSegment(studio, TypeTrack::Tone, c.selected);
        const std::optional<CFadeEditRequest> request = prepareFadeEdit(*studio.view, c.which);
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->caption, c.caption);
        EXPECT_EQ(request->mode, c.mode);
        const CSegment& edited = c.selected == 0 ? first : second;
        EXPECT_EQ(request->curve, c.which == 0 ? edited.fadeInCurve : edited.fadeOutCurve);
        EXPECT_DOUBLE_EQ(request->seconds,
                         c.which == 0 ? edited.fadeInSeconds : edited.fadeOutSeconds);
    }
}

TEST(FadeEditRequestTest, NothingOpensWithoutASelectedSegmentOrWhilePlaying) {
    Studio studio;
    Studio::Box box;
    studio.answer(0, &box);
    EXPECT_FALSE(prepareFadeEdit(*studio.view, 0).has_value());
    EXPECT_EQ(box.title, "Segments");
    EXPECT_EQ(box.text, "Please select a segment to set its fade setting.");

    Studio::useNullOutput(platform::audio::NullPacing::RealTime);
    studio.addTone(0, 1200);
    selectSegment(studio, TypeTrack::Tone, 0);
    studio.send(UWM_PLAY);
    ASSERT_TRUE(studio.session().isPlaying);
    Studio::Box whilePlaying;
    studio.answer(0, &whilePlaying);
    EXPECT_FALSE(prepareFadeEdit(*studio.view, 1).has_value());
    EXPECT_FALSE(whilePlaying.shown);
    studio.send(UWM_STOP);
    EXPECT_TRUE(prepareFadeEdit(*studio.view, 1).has_value());
}
