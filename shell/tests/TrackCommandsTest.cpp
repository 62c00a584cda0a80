#include "CommandHelpers.h"

#include "core/engine/AudioMixer.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"
#include "ui/tests/ScopedDisplayScale.h"

#include <gtest/gtest.h>

namespace {

constexpr int kDefaultTracks = 7;

std::vector<int> kindsOf(Studio& studio) {
    std::vector<int> kinds;
    for (int i = 0; i < studio.session().tracks.getCount(); ++i)
        kinds.push_back(studio.session().tracks.getTrack(i).type);
    return kinds;
}

} // namespace

TEST(TrackCommandsTest, AddTrackAddsTheChosenKindAfterTheSelectedTrack) {
    struct Case {
        const char* name;
        int kind;
        int selected;
        int addedAt; // -1: nothing added
    };
    const Case cases[] = {
        {"Voice at the end", 0, -1, 7},
        {"Music at the end", 1, -1, 7},
        {"Nature after track 2", 2, 2, 3},
        {"Tone at the end", 3, -1, 7},
        {"Noise after track 0", 4, 0, 1},
        {"Breathwork at the end", 5, -1, 7},
        {"External Audio after the last", 6, 6, 7},
        {"closed without a choice", -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        studio.session().clearModified();
        studio.view->tracksPane().selectedTrack = c.selected;
        pickTrackKind(studio, c.kind);
        studio.send(UWM_ADD_TRACK);
        const std::vector<int> kinds = kindsOf(studio);
        if (c.addedAt < 0) {
            EXPECT_EQ(kinds.size(), std::size_t(kDefaultTracks));
            EXPECT_FALSE(studio.session().isSessionModified());
            continue;
        }
        ASSERT_EQ(kinds.size(), std::size_t(kDefaultTracks + 1));
        EXPECT_EQ(kinds[c.addedAt], c.kind);
        EXPECT_TRUE(studio.session().isSessionModified());
        EXPECT_EQ(studio.view->tracksPane().selectedTrack, c.selected);
    }
}

// At 1.25 the list is 333 pixels and its seven rows 47: the four pixels below the last row
// once reported row 7, a kind no session file can load.
TEST(TrackCommandsTest, AClickBelowTheLastRowAddsNoTrack) {
    Studio studio;
    platform::window::setDisplayScale(1.25);
    {
        uitest::ScopedDisplayScale displayScale(1.25);
        studio.session().clearModified();
        pickTrackKind(studio, -1, 331);
        studio.send(UWM_ADD_TRACK);
    }
    platform::window::setDisplayScale(1.0);
    EXPECT_EQ(kindsOf(studio).size(), std::size_t(kDefaultTracks));
    EXPECT_FALSE(studio.session().isSessionModified());
}

// The added track is scrolled into view by the index it got, not by the selection's next.
TEST(TrackCommandsTest, AddAndDuplicateScrollTheNewTrackIntoView) {
    Studio studio;
    CPaneTracks& pane = studio.view->tracksPane();
    CTracks& tracks = studio.session().tracks;
    for (int i = 0; i < 23; ++i)
        tracks.addTrack(-1, 3);
    pane.updateRowScroll();
    const double page = pane.rowScrollBar().getPage();
    ASSERT_LT(page, 0.5) << "the rows must not all fit";
    const auto lastVisibleRow = [&] {
        const int n = tracks.getCount();
        return pane.rowScrollBar().getPosition() * n + page * n;
    };
    pickTrackKind(studio, 4);
    studio.send(UWM_ADD_TRACK);
    ASSERT_EQ(tracks.getCount(), 31);
    EXPECT_EQ(tracks.getTrack(30).type, 4);
    EXPECT_NEAR(lastVisibleRow(), 31.0, 0.5);

    // A track above the visible rows does not scroll back.
    pane.selectedTrack = 1;
    studio.send(UWM_DUPLICATE_TRACK);
    EXPECT_EQ(tracks.getCount(), 32);
    EXPECT_EQ(tracks.getTrack(2).type, tracks.getTrack(1).type);
    EXPECT_GT(lastVisibleRow(), 30.5);
    EXPECT_TRUE(studio.session().isSessionModified());
}

TEST(TrackCommandsTest, RemoveTrackAsksOnlyForATrackWithSegments) {
    struct Case {
        const char* name;
        bool withSegment;
        int button; // of Yes, Cancel; -1 nothing asked
        bool removed;
    };
    const Case cases[] = {
        {"empty track", false, -1, true},
        {"with a segment, Yes", true, 0, true},
        {"with a segment, Cancel", true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        const int tone = studio.trackOfKind(TypeTrack::Tone);
        if (c.withSegment)
            studio.addTone(10, 20);
        studio.session().clearModified();
        CPaneTracks& pane = studio.view->tracksPane();
        pane.selectedTrack = tone;
        pane.selectedSegment = c.withSegment ? 0 : -1;
        Studio::Box box;
        if (c.button >= 0)
            studio.answer(c.button, &box);
        studio.send(UWM_REMOVE_TRACK);
        EXPECT_EQ(box.shown, c.button >= 0);
        if (box.shown) {
            EXPECT_EQ(box.title, "Tracks");
            EXPECT_EQ(box.text,
                      "Are you sure you want to remove the selected track with its segments?");
            EXPECT_EQ(box.icon, question);
        }
        EXPECT_EQ(studio.trackOfKind(TypeTrack::Tone) == -1, c.removed);
        EXPECT_EQ(studio.session().isSessionModified(), c.removed);
        EXPECT_EQ(pane.selectedTrack, c.removed ? -1 : tone);
    }
    // Without a selected track nothing happens.
    Studio studio;
    studio.session().clearModified();
    studio.send(UWM_REMOVE_TRACK);
    EXPECT_EQ(kindsOf(studio).size(), std::size_t(kDefaultTracks));
    EXPECT_FALSE(studio.session().isSessionModified());
}

TEST(TrackCommandsTest, RemoveEmptyTracksKeepsTheTracksWithSegmentsAndClearsThePanels) {
    Studio studio;
    studio.addTone(10, 20);
    CPaneTracks& pane = studio.view->tracksPane();
    pane.selectedTrack = studio.trackOfKind(TypeTrack::Tone);
    pane.selectedSegment = 0;
    studio.send(UWM_SESSION_CHANGED);
    ASSERT_NE(studio.view->propertiesPane().shownSegment(), nullptr);
    studio.session().clearModified();
    studio.send(UWM_REMOVE_EMPTY_TRACKS);
    EXPECT_EQ(kindsOf(studio), std::vector<int>{TypeTrack::Tone});
    EXPECT_EQ(pane.selectedTrack, -1);
    EXPECT_EQ(pane.selectedSegment, -1);
    EXPECT_EQ(studio.view->propertiesPane().shownSegment(), nullptr);
    EXPECT_TRUE(studio.session().isSessionModified());
}

TEST(TrackCommandsTest, ActivateAllClearsMuteAndSoloAndKeepsPlaying) {
    Studio studio;
    Studio::useNullOutput(platform::audio::NullPacing::RealTime);
    studio.addTone(0, 1200);
    CTracks& tracks = studio.session().tracks;
    tracks.getTrack(studio.trackOfKind(TypeTrack::Tone)).mute = true;
    tracks.getTrack(0).solo = true;
    studio.session().clearModified();
    studio.send(UWM_PLAY);
    ASSERT_TRUE(studio.document->mixer.isRunning());
    studio.send(UWM_ACTIVATE_ALL_TRACKS);
    EXPECT_TRUE(studio.document->mixer.isRunning());
    for (int i = 0; i < tracks.getCount(); ++i) {
        EXPECT_FALSE(tracks.getTrack(i).mute);
        EXPECT_FALSE(tracks.getTrack(i).solo);
    }
    EXPECT_TRUE(studio.session().isSessionModified());
}

TEST(TrackCommandsTest, TrackColorAsksWhetherTheSegmentsTakeItToo) {
    struct Case {
        const char* name;
        int button; // of Yes, No, Cancel
        bool trackTakes;
        bool segmentsTake;
    };
    const Case cases[] = {
        {"Yes", 0, true, true},
        {"No", 1, true, false},
        {"Cancel", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        const int tone = studio.trackOfKind(TypeTrack::Tone);
        CTrack& track = studio.session().tracks.getTrack(tone);
        studio.addTone(10, 20).color = CColor(1, 2, 3);
        studio.addTone(30, 40).color = CColor(1, 2, 3);
        const CColor before = track.color;
        studio.session().clearModified();
        CColor picked;
        pickPaletteCell(studio, 20, &picked);
        Studio::Box box;
        studio.answer(c.button, &box);
        // The header's colour button names its row.
        studio.send(UWM_TRACK_COLOR, static_cast<WPARAM>(tone));
        EXPECT_EQ(box.text,
                  "Do you want to set the new color to all segments of the current track?");
        ASSERT_NE(picked, before);
        EXPECT_EQ(track.color, c.trackTakes ? picked : before);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(track.segments.getSegment(i)->color,
                      c.segmentsTake ? picked : CColor(1, 2, 3));
        EXPECT_EQ(studio.session().isSessionModified(), c.trackTakes);
    }
}

TEST(TrackCommandsTest, TrackColorNeedsATrackAndAPickedColour) {
    Studio studio;
    Studio::Box box;
    studio.answer(0, &box);
    studio.send(UWM_TRACK_COLOR, static_cast<WPARAM>(-1));
    EXPECT_EQ(box.title, "Tracks");
    EXPECT_EQ(box.text, "Please select a track to set a track color.");

    studio.view->tracksPane().selectedTrack = 1;
    const CColor before = studio.session().tracks.getTrack(1).color;
    studio.session().clearModified();
    pickPaletteCell(studio, -1);
    studio.send(UWM_TRACK_COLOR, static_cast<WPARAM>(-1));
    EXPECT_EQ(studio.session().tracks.getTrack(1).color, before);
    EXPECT_FALSE(studio.session().isSessionModified());
}
