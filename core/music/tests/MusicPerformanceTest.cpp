#include "core/music/MusicPerformance.h"
#include "core/music/MidiSynth.h"
#include "core/music/Music.h"

#include "MusicFixture.h"
#include "testsupport/SoundfontFolder.h"
#include "testsupport/music/FakeSynth.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::midi::MidiEvent;

namespace {
// Steps a piece tick by tick on the recording synthesizer, so each tick's events can be
// checked against the piece's state in that tick.
class Performance : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(synth.open(44100)) << synth.getLastError(); }

    template <class Check> void run(ComposedPiece& piece, int ticks, Check check) {
        music.load(*piece.music);
        music.start(&synth, 44100, &piece.catalogue);
        music.setHarmony(harmony);
        music.setMelody(melody);
        music.setPercussions(0.5);
        music.setDrums(drums);
        music.setAmbience(0.0);
        music.setPerformers(performers);
        music.setTempo(120);
        for (int tick = 0; tick < ticks; ++tick) {
            const std::size_t first = journal.events.size();
            music.step();
            for (std::size_t i = first; i < journal.events.size(); ++i) {
                const SynthEvent& event = journal.events[i];
                if (event.type == MidiEvent::Note && (event.param >> 8) > 0)
                    check(event.channel, event.param & 0xFF, event.param >> 8);
            }
        }
    }

    testsupport::SoundfontFolder folder{"performance", ORVEN_TEST_SOUNDFONT};
    SynthJournal journal;
    CMidiSynth synth{recordingFactory(journal)};
    CMusicPerformance music;
    double harmony = 0.85, melody = 0.25, drums = 0.0, performers = 1.0;
};
} // namespace

TEST_F(Performance, FullHarmonyAdmitsOnlyChordTonesInTheRegister) {
    ComposedPiece piece(21);
    harmony = 1.0;
    melody = 0.0;
    int notes = 0;
    run(piece, 4000, [&](int channel, int key, int) {
        if (channel == CMidiSynth::kDrumChannel)
            return;
        const CMusicPerformer& performer =
            music.performers()[static_cast<std::size_t>(channel)].part;
        EXPECT_GE(key, performer.lowestPitch);
        EXPECT_LE(key, performer.highestPitch);
        EXPECT_TRUE(music.currentChord().hasTone(key, music.params().scale))
            << key << " over root " << music.currentChord().root;
        ++notes;
    });
    EXPECT_GT(notes, 100);
}

TEST_F(Performance, LowHarmonyLetsOtherTonesThrough) {
    ComposedPiece piece(21);
    harmony = 0.25;
    int strangers = 0;
    run(piece, 4000, [&](int channel, int key, int) {
        if (channel != CMidiSynth::kDrumChannel &&
            !music.currentChord().hasTone(key, music.params().scale))
            ++strangers;
    });
    EXPECT_GT(strangers, 50);
}

TEST_F(Performance, PerformersShareSetsHowManyChannelsSound) {
    ComposedPiece piece(22);
    performers = 10.0 / 127;
    std::set<int> channels;
    run(piece, 4000, [&](int channel, int, int) {
        if (channel != CMidiSynth::kDrumChannel)
            channels.insert(channel);
    });
    ASSERT_FALSE(channels.empty());
    EXPECT_LT(*channels.rbegin(), 10);
}

TEST_F(Performance, DrumsLevelSetsTheDrumVelocity) {
    struct Case {
        double drums;
        int velocity; // 0: no hit at all
    };
    for (const Case c : {Case{0.0, 0}, Case{0.25, 80}, Case{0.5, 127}, Case{0.9, 127}}) {
        ComposedPiece piece(23);
        drums = c.drums;
        int hits = 0;
        run(piece, 4000, [&](int channel, int, int velocity) {
            if (channel != CMidiSynth::kDrumChannel)
                return;
            EXPECT_EQ(velocity, c.velocity) << c.drums;
            ++hits;
        });
        if (c.velocity == 0) {
            EXPECT_EQ(hits, 0);
        } else {
            EXPECT_GT(hits, 10) << c.drums;
        }
    }
}
