#include "CommandHelpers.h"

#include "dialogs/DlgFade.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the fade dialog was opened with.
struct FadeSeen {
    bool shown = false;
    std::string caption;
    int mode = -1;
    int curve = -1;
    double length = -1;
};

// When the fade dialog shows: records it, clicks a tile (unless -1), types a length (unless
// null) and clicks the button.
void answerFade(Studio& studio, FadeSeen& seen, int tile, const char* typed, int button) {
    studio.host.whenIdle([&studio, &seen, tile, typed, button] {
        auto* dialog = activeDialog<CDlgFade>(studio);
        if (!dialog)
            return;
        seen = {true, dialog->GetWindowTextString(), dialog->mode, dialog->curve, dialog->length};
        const auto clickAt = [&](CPoint point) {
            dialog->ClientToScreen(&point);
            studio.host.click(point);
        };
        const auto clickItem = [&](int id) {
            CRect rect;
            dialog->GetDlgItem(id)->GetWindowRect(&rect);
            studio.host.click(rect.CenterPoint());
        };
        if (tile >= 0)
            clickAt(dialog->tiles()[tile].CenterPoint());
        if (typed) {
            clickItem(IDC_FADE_LENGTH);
            studio.host.type(typed);
        }
        clickItem(button);
    });
}

// The times and fades of a segment.
struct Fades {
    double start, end;
    int inCurve;
    double inSeconds;
    int outCurve;
    double outSeconds;
    explicit Fades(const CSegment& s)
        : start(s.start), end(s.end), inCurve(s.fadeInCurve), inSeconds(s.fadeInSeconds),
          outCurve(s.fadeOutCurve), outSeconds(s.fadeOutSeconds) {}
    bool operator==(const Fades&) const = default;
};

struct Pair {
    CSegment& first;
    CSegment& second;
};

// Two tone segments, in pixels of the content strip at zoom 1, with fades of their own.
Pair makePair(Studio& studio, double firstEnd, double secondStart) {
    const double w = studio.view->tracksPane().contentRect.Width();
    studio.session().tracks.getTrack(studio.trackOfKind(TypeTrack::Tone)).segments.removeAll();
    CSegment& first = addSegment(studio, TypeTrack::Tone, 10 / w, firstEnd / w);
    CSegment& second = addSegment(studio, TypeTrack::Tone, secondStart / w, 180 / w);
    first.fadeInCurve = 2;
    first.fadeInSeconds = 1.5;
    first.fadeOutCurve = 3;
    first.fadeOutSeconds = 2.5;
    second.fadeInCurve = 4;
    second.fadeInSeconds = 3.5;
    second.fadeOutCurve = 5;
    second.fadeOutSeconds = 4.5;
    return {first, second};
}

} // namespace

// The edited side opens as a cross-fade when its block overlaps the neighbour's by a pixel;
// the dialog shows that side's curve and length, and Cancel changes nothing.
TEST(FadeCommandTest, CaptionAndModeFollowTheSideAndItsOverlap) {
    Studio studio;
    ASSERT_GT(studio.view->tracksPane().contentRect.Width(), 200);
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
        {"a gap", 90, 100, 1, 1, 0, "Fade In", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pair pair = makePair(studio, c.firstEnd, c.secondStart);
        const Fades first(pair.first), second(pair.second);
        studio.session().zoom = c.zoom;
        selectSegment(studio, TypeTrack::Tone, c.selected);
        studio.session().clearModified();
        FadeSeen seen;
        answerFade(studio, seen, 7, "9", IDCANCEL);
        studio.send(UWM_EDIT_FADE, c.which);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.mode, c.mode);
        const CSegment& edited = c.selected == 0 ? pair.first : pair.second;
        EXPECT_EQ(seen.curve, c.which == 0 ? edited.fadeInCurve : edited.fadeOutCurve);
        EXPECT_DOUBLE_EQ(seen.length, c.which == 0 ? edited.fadeInSeconds : edited.fadeOutSeconds);
        EXPECT_TRUE(Fades(pair.first) == first);
        EXPECT_TRUE(Fades(pair.second) == second);
        EXPECT_FALSE(studio.session().isSessionModified());
    }
}

// OK writes the side's curve and length back and marks the session; an overlapped
// neighbour takes the same fade and moves its edge to it, and a cross-fade is at most the
// segment's own length.
TEST(FadeCommandTest, OkWritesTheFadeBackAndTheNeighbourFollows) {
    struct Case {
        const char* name;
        double firstEnd, secondStart;
        int selected, which;
        const char* typed;
        double seconds; // the length taken; negative: the segment's duration
    };
    const Case cases[] = {
        {"a plain fade-in", 90, 100, 1, 0, "4.5", 4.5},
        {"a cross-fade over the previous", 120, 100, 1, 0, "4.5", 4.5},
        {"a cross-fade over the next", 120, 100, 0, 1, "4.5", 4.5},
        {"a cross-fade longer than the segment", 120, 100, 1, 0, "100000", -1},
        {"a plain fade longer than the segment", 90, 100, 1, 0, "100000", 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        const Pair pair = makePair(studio, c.firstEnd, c.secondStart);
        const int length = studio.session().length;
        ASSERT_GT(length, 0);
        selectSegment(studio, TypeTrack::Tone, c.selected);
        studio.session().clearModified();
        CSegment& edited = c.selected == 0 ? pair.first : pair.second;
        CSegment& other = c.selected == 0 ? pair.second : pair.first;
        const Fades otherBefore(other);
        const double duration = (edited.end - edited.start) * length;
        const double expected = c.seconds < 0 ? duration : c.seconds;
        FadeSeen seen;
        answerFade(studio, seen, 5, c.typed, IDOK);
        studio.send(UWM_EDIT_FADE, c.which);
        ASSERT_TRUE(seen.shown);
        const bool fadeIn = c.which == 0;
        EXPECT_EQ(fadeIn ? edited.fadeInCurve : edited.fadeOutCurve, 5);
        EXPECT_DOUBLE_EQ(fadeIn ? edited.fadeInSeconds : edited.fadeOutSeconds, expected);
        EXPECT_TRUE(studio.session().isSessionModified());
        if (seen.mode == 2) {
            EXPECT_EQ(fadeIn ? other.fadeOutCurve : other.fadeInCurve, 5);
            EXPECT_DOUBLE_EQ(fadeIn ? other.fadeOutSeconds : other.fadeInSeconds, expected);
            // The neighbour's moved edge stays within the edited segment.
            if (fadeIn) {
                EXPECT_DOUBLE_EQ(other.end, edited.start + expected / length);
                EXPECT_LE(other.end, edited.end + 1e-12);
            } else {
                EXPECT_DOUBLE_EQ(other.start, edited.end - expected / length);
                EXPECT_GE(other.start, edited.start - 1e-12);
            }
        } else {
            EXPECT_TRUE(Fades(other) == otherBefore);
        }
    }
}

// The keys I and O open the dialog for their side; nothing opens while playing, and
// without a selected segment a box says why.
TEST(FadeCommandTest, KeysOpenTheSideAndRefusalsOpenNothing) {
    Studio studio;
    studio.frame->ShowWindow(SW_SHOWMAXIMIZED);
    studio.host.pump();
    Studio::Box box;
    studio.answer(0, &box);
    studio.send(UWM_EDIT_FADE, 0);
    EXPECT_EQ(box.title, "Segments");
    EXPECT_EQ(box.text, "Please select a segment to set its fade setting.");

    Studio::useNullOutput(platform::audio::NullPacing::RealTime);
    studio.addTone(0, 1200);
    selectSegment(studio, TypeTrack::Tone, 0);
    struct Key {
        UINT key;
        const char* caption;
    };
    for (const Key& k : {Key{'I', "Fade In"}, Key{'O', "Fade Out"}}) {
        FadeSeen seen;
        answerFade(studio, seen, -1, nullptr, IDCANCEL);
        studio.host.key(k.key);
        EXPECT_EQ(seen.caption, k.caption);
    }

    studio.send(UWM_PLAY);
    ASSERT_TRUE(studio.session().isPlaying);
    FadeSeen whilePlaying;
    Studio::Box boxWhilePlaying;
    answerFade(studio, whilePlaying, -1, nullptr, IDCANCEL);
    studio.answer(0, &boxWhilePlaying);
    studio.send(UWM_EDIT_FADE, 1);
    studio.host.key('O');
    studio.send(UWM_STOP);
    EXPECT_FALSE(whilePlaying.shown);
    EXPECT_FALSE(boxWhilePlaying.shown);
}
