#include "Studio.h"

#include "core/base/Registry.h"
#include "core/engine/AudioMixer.h"
#include "testsupport/ScratchFolder.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

namespace audio = platform::audio;

namespace {

void selectFirstTone(Studio& studio) {
    studio.view->tracksPane().selectedTrack = studio.trackOfKind(TypeTrack::Tone);
    studio.view->tracksPane().selectedSegment = 0;
}

} // namespace

// Commands that change what the mixer reads stop playback before they change it; value
// edits go on playing. A structural command built later adds its row here.
TEST(StructuralCommandsTest, StructuralCommandsStopPlaybackFirstAndValueEditsKeepItRunning) {
    struct Case {
        const char* name;
        std::function<void(Studio&)> command;
        bool stops;
    };
    const Case cases[] = {
        {"new session through the document",
         [](Studio& studio) { studio.document->OnNewDocument(); }, true},
        {"closing the main window",
         [](Studio& studio) {
             studio.session().clearModified();
             studio.frame->SendMessage(WM_CLOSE);
         },
         true},
        {"save, which fits the file segments",
         [](Studio& studio) {
             regWriteString(RegHive::CurrentUser, "FolderSessions",
                            testsupport::freshFolder("structural-save").string());
             studio.session().setTitle("Evening");
             studio.send(UWM_SAVE_SESSION);
         },
         true},
        {"mute and solo",
         [](Studio& studio) {
             studio.session().tracks.getTrack(0).mute = true;
             studio.send(UWM_TRACK_FLAGS_CHANGED);
         },
         false},
        {"step forward", [](Studio& studio) { studio.send(UWM_STEP_FORWARD); }, false},
        {"duplicate track",
         [](Studio& studio) {
             studio.view->tracksPane().selectedTrack = studio.trackOfKind(TypeTrack::Tone);
             studio.send(UWM_DUPLICATE_TRACK);
         },
         true},
        {"remove empty tracks", [](Studio& studio) { studio.send(UWM_REMOVE_EMPTY_TRACKS); }, true},
        {"delete segment",
         [](Studio& studio) {
             selectFirstTone(studio);
             studio.send(UWM_DELETE_SEGMENT);
         },
         true},
        {"paste segment",
         [](Studio& studio) {
             studio.session().presets.setFolder(
                 testsupport::freshFolder("structural-paste").string());
             selectFirstTone(studio);
             studio.answer(0); // nothing was copied
             studio.send(UWM_PASTE_SEGMENT);
         },
         true},
        {"activate all tracks", [](Studio& studio) { studio.send(UWM_ACTIVATE_ALL_TRACKS); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        Studio::useNullOutput(audio::NullPacing::RealTime);
        studio.addTone(0, 1200);
        studio.send(UWM_PLAY);
        ASSERT_TRUE(studio.document->mixer.isRunning());
        c.command(studio);
        EXPECT_EQ(studio.document->mixer.isRunning(), !c.stops);
        if (IsWindow(studio.view->m_hWnd)) {
            EXPECT_EQ(studio.session().isPlaying, !c.stops);
            // The refresh timer went with the run.
            studio.host.advance(kPlaybackTimerMs);
            EXPECT_EQ(studio.document->mixer.isRunning(), !c.stops);
        }
    }
}
