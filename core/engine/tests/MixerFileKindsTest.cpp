#include "MixerTestSession.h"
#include "PlaylistTestFiles.h"

#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentNatureBG.h"
#include "core/model/SegmentSuggestions.h"

#include <gtest/gtest.h>

using namespace gentest;

// Each file-based kind, placed on a track of its own, sounds through the mixer's export path.
TEST(MixerFileKinds, EveryFileKindRendersThroughTheMixer) {
    struct Case {
        int kind;
        double hz;
    };
    for (const Case c : {Case{TypeTrack::Voice, 440.0}, Case{TypeTrack::Nature, 550.0},
                         Case{TypeTrack::ExternalAudio, 660.0}}) {
        SCOPED_TRACE(c.kind);
        CMixerTestSession session;
        session.length = 4;
        const std::string file = toneFile(
            (scratch() / ("kind" + std::to_string(c.kind) + ".wav")).string(), c.hz, 6.0, 44100);
        const int track = session.addTrack(c.kind);
        if (c.kind == TypeTrack::Voice) {
            session.addSegment<CSegmentSuggestions>(track, 0.0, 4.0).files.push_back({file});
        } else if (c.kind == TypeTrack::Nature) {
            session.addSegment<CSegmentNatureBG>(track, 0.0, 4.0).files.push_back({file});
        } else {
            auto& music = session.addSegment<CSegmentMusicExt>(track, 0.0, 4.0);
            music.path = file;
            music.trimEnd = 6.0; // the whole file, as choosing it sets
        }
        const std::vector<float> out = session.render();
        EXPECT_TRUE(session.errors.empty()) << (session.errors.empty() ? "" : session.errors[0]);
        ASSERT_GE(out.size(), 2u * 4 * 44100);
        const auto middle = channelOf(out, 0, 44100, 3 * 44100);
        EXPECT_GT(toneLevel(middle, c.hz, 44100), 0.05);
        for (float sample : out)
            ASSERT_TRUE(std::isfinite(sample));
    }
}
