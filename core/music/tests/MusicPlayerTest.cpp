#include "core/music/MusicPlayer.h"
#include "core/music/GeneralMidiMap.h"
#include "core/music/MusicSerialize.h"

#include "core/model/Archive.h"

#include "MusicFixture.h"
#include "testsupport/SoundfontFolder.h"
#include "testsupport/music/FakeSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using platform::midi::MidiEvent;

namespace {
constexpr int kRate = 44100;

struct Levels {
    double harmony = 0.85, melody = 0.25, percussions = 0.2, drums = 0.0, ambience = 0.2;
    double performers = 90.17 / 127, tempo = 30;
};

void setLevels(CMusicPlayer& player, const Levels& levels) {
    player.setHarmony(levels.harmony);
    player.setMelody(levels.melody);
    player.setPercussions(levels.percussions);
    player.setDrums(levels.drums);
    player.setAmbience(levels.ambience);
    player.setPerformers(levels.performers);
    player.setTempo(levels.tempo);
}

std::vector<std::uint8_t> stored(CMusic& music) {
    CArchive ar;
    music.serialize(ar, 7009);
    return ar.bytes();
}

// A piece played on the recording synthesizer.
class FakePlayback : public ::testing::Test {
protected:
    void start(ComposedPiece& piece, std::int64_t frameLimit, const Levels& levels = {}) {
        ASSERT_TRUE(player.start(*piece.music, &piece.catalogue, frameLimit, kRate))
            << player.getLastError();
        setLevels(player, levels);
    }
    void play(std::int64_t frames, std::int64_t block = kMusicBlockFrames) {
        std::vector<float> buffer(2 * static_cast<std::size_t>(block));
        while (frames > 0) {
            const std::int64_t now = std::min(frames, block);
            ASSERT_TRUE(player.render(buffer.data(), now));
            frames -= now;
        }
    }
    std::vector<SynthEvent> notesOn(bool drums) const {
        std::vector<SynthEvent> found;
        for (const SynthEvent& event : journal.events)
            if (event.type == MidiEvent::Note && (event.param >> 8) > 0 &&
                (event.channel == CMidiSynth::kDrumChannel) == drums)
                found.push_back(event);
        return found;
    }

    testsupport::SoundfontFolder folder{"fake", ORVEN_TEST_SOUNDFONT};
    SynthJournal journal;
    CMusicPlayer player{recordingFactory(journal)};
};
} // namespace

TEST_F(FakePlayback, TicksEveryTwoHundredFortyFramesAcrossBlocks) {
    ComposedPiece piece(1);
    start(piece, 1'000'000, Levels{.tempo = 200});
    play(40 * kMusicBlockFrames);
    // 88200 frames hold the ticks at 0, 240 .. 88080.
    EXPECT_EQ(player.framesStepped(), 368 * 240);
    EXPECT_EQ(player.performance().framesPlayed(), 368 * 240);
    const auto notes = notesOn(false);
    ASSERT_FALSE(notes.empty());
    std::set<std::int64_t> tickFrames;
    for (const SynthEvent& event : journal.events) {
        EXPECT_EQ(event.frame % 240, 0) << event.frame;
        tickFrames.insert(event.frame);
    }
    EXPECT_EQ(tickFrames.count(0), 1u);
    EXPECT_GT(tickFrames.size(), 20u);
    EXPECT_NEAR(player.performance().position(), 368 * 240.0 / kRate * 200 / 60, 1e-9);
}

TEST_F(FakePlayback, ChordOfTwoBeatsChangesAtTick369) {
    // A piece whose first bar holds two chords of two beats.
    std::uint32_t seed = 1;
    std::unique_ptr<ComposedPiece> piece;
    do {
        piece = std::make_unique<ComposedPiece>(seed++);
    } while (piece->music->pattern.phrases[0].chords[0].length != 2.0);
    const auto chords = piece->music->pattern.phrases[0].chords;
    start(*piece, 1'000'000, Levels{.tempo = 60});

    play(368 * 240);
    EXPECT_EQ(player.framesStepped(), 368 * 240);
    EXPECT_EQ(player.performance().currentChord().root, chords[0].root);
    const double left = player.performance().currentChord().length;
    EXPECT_LT(left, 0.0);
    EXPECT_NEAR(left, 2.0 - 368 * 240.0 / kRate, 1e-9);

    play(1);
    EXPECT_EQ(player.framesStepped(), 369 * 240);
    EXPECT_EQ(player.performance().currentChord().root, chords[1].root);
    EXPECT_NEAR(player.performance().currentChord().length, chords[1].length + left - 240.0 / kRate,
                1e-9);
}

TEST_F(FakePlayback, PerformersPlayOneKeyEachAndStopReleasesThemAll) {
    ComposedPiece piece(3);
    start(
        piece, 1'000'000,
        Levels{.percussions = 0.5, .drums = 0.5, .ambience = 1.0, .performers = 1.0, .tempo = 120});
    play(30 * kRate);
    std::map<int, std::set<int>> sounding;
    std::set<std::int64_t> drumFrames;
    int melodicNotes = 0, drumHits = 0;
    for (const SynthEvent& event : journal.events) {
        if (event.type != MidiEvent::Note)
            continue;
        const int key = event.param & 0xFF, velocity = event.param >> 8;
        EXPECT_LE(velocity, 127);
        if (event.channel == CMidiSynth::kDrumChannel) {
            if (velocity > 0) {
                // The drum limit keeps hits of different drums a grid step apart.
                EXPECT_TRUE(drumFrames.insert(event.frame).second) << event.frame;
                ++drumHits;
            }
            continue;
        }
        if (velocity == 0) {
            sounding[event.channel].erase(key);
        } else {
            // Each performer releases its note before the next attack.
            EXPECT_TRUE(sounding[event.channel].empty()) << "channel " << event.channel;
            sounding[event.channel].insert(key);
            ++melodicNotes;
        }
    }
    EXPECT_GT(melodicNotes, 1000);
    EXPECT_GT(drumHits, 10);
    ASSERT_TRUE(player.stop());
    for (const SynthEvent& event : journal.events)
        if (event.type == MidiEvent::Note && (event.param >> 8) == 0 &&
            event.channel != CMidiSynth::kDrumChannel)
            sounding[event.channel].erase(event.param & 0xFF);
    for (const auto& [channel, keys] : sounding)
        EXPECT_TRUE(keys.empty()) << "channel " << channel << " left on";
}

TEST_F(FakePlayback, FrameLimitStopsTheTicks) {
    ComposedPiece piece(4);
    start(piece, 0);
    play(10 * kMusicBlockFrames);
    EXPECT_EQ(player.framesStepped(), 0);
    EXPECT_EQ(player.performance().framesPlayed(), 0);
    EXPECT_TRUE(notesOn(false).empty());

    start(piece, 2400);
    play(10 * kMusicBlockFrames);
    EXPECT_EQ(player.framesStepped(), 2400);
    EXPECT_EQ(player.performance().framesPlayed(), 2400);
}

TEST_F(FakePlayback, AnUncomposedPiecePlaysSilence) {
    CMusicInstrumentCatalogue catalogue;
    initInstrumentCatalogue(catalogue);
    const CMusic empty;
    ASSERT_TRUE(player.start(empty, &catalogue, 1'000'000, kRate));
    setLevels(player, Levels{});
    play(10 * kMusicBlockFrames);
    EXPECT_EQ(player.framesStepped(), 92 * 240);
    EXPECT_TRUE(notesOn(false).empty());
    EXPECT_TRUE(notesOn(true).empty());
}

TEST_F(FakePlayback, PansStayWithinTheStereoField) {
    for (const int mode : {1, 2}) {
        ComposedPiece piece(40 + static_cast<std::uint32_t>(mode));
        piece.music->params.positionMode = mode;
        journal.events.clear();
        start(piece, 1'000'000, Levels{.tempo = 200});
        play(20 * kRate);
        std::set<int> pans;
        for (const SynthEvent& event : journal.events) {
            if (event.type != MidiEvent::Pan)
                continue;
            EXPECT_GE(event.param, 0);
            EXPECT_LE(event.param, 127);
            pans.insert(event.param);
        }
        EXPECT_GT(pans.size(), 20u) << mode;
        for (const CMusicPerformerRun& performer : player.performance().performers()) {
            EXPECT_GE(performer.part.pan, 0.0);
            EXPECT_LE(performer.part.pan, 1.0);
        }
    }
}

TEST_F(FakePlayback, PlaysAPrivateCopyOfThePiece) {
    // Random pattern mode renews its phrase after every repetition while it plays.
    ComposedPiece piece(6, 3);
    piece.music->params.repetitions = 1;
    const auto before = stored(*piece.music);
    const auto firstPhrase = piece.music->pattern.phrases[0].pitchPerStep;
    start(piece, 1'000'000, Levels{.tempo = 200});
    EXPECT_EQ(stored(*piece.music), before); // loading only reads the piece
    piece.music->generate();                 // the segment recomposes while the copy plays
    const auto recomposed = stored(*piece.music);
    play(20 * kRate);
    EXPECT_NE(player.performance().pattern().phrases[0].pitchPerStep, firstPhrase);
    EXPECT_EQ(stored(*piece.music), recomposed);
}

TEST_F(FakePlayback, StartSendsInstrumentsAndTheDrumKit) {
    ComposedPiece piece(7);
    piece.music->params.drumKit = 5;
    start(piece, 1'000'000);
    std::map<int, int> programs;
    bool drumKitSet = false;
    for (const SynthEvent& event : journal.events) {
        if (event.type == MidiEvent::Program)
            programs[event.channel] = event.param;
        if (event.type == MidiEvent::Drums && event.channel == 127 && event.param == 1)
            drumKitSet = true;
    }
    EXPECT_TRUE(drumKitSet);
    EXPECT_EQ(programs[127], 40); // the brush kit
    for (int channel = 0; channel < 127; ++channel) {
        const int row = piece.music->performers[static_cast<std::size_t>(channel)].instrument;
        EXPECT_EQ(programs[channel], getGeneralMidiProgram(row)) << channel;
    }
}

TEST(MidiSynth, SendsClampedVelocitiesPansAndMappedPrograms) {
    testsupport::SoundfontFolder folder("synth", ORVEN_TEST_SOUNDFONT);
    SynthJournal journal;
    CMidiSynth synth(recordingFactory(journal));
    ASSERT_TRUE(synth.open(kRate)) << synth.getLastError();
    journal.events.clear();
    const std::pair<double, int> levels[] = {
        {0.0, 0}, {0.5, 63}, {1.0, 127}, {1.5, 127}, {3.0, 127}};
    for (const auto& [level, velocity] : levels) {
        ASSERT_TRUE(synth.playNote(2, 60, level));
        EXPECT_EQ(journal.events.back().param, 60 + 256 * velocity) << level;
    }
    EXPECT_FALSE(synth.playNote(2, -1, 0.5));
    ASSERT_TRUE(synth.playDrum(36, 1.0));
    EXPECT_EQ(journal.events.back().channel, 127);
    ASSERT_TRUE(synth.setPan(4, 0.5));
    EXPECT_EQ(journal.events.back().param, 63);
    ASSERT_TRUE(synth.setProgram(4, 13));
    EXPECT_EQ(journal.events.back().param, 46);
    EXPECT_FALSE(synth.setPan(128, 0.5)); // the percussion performers beyond the drum channel
    ASSERT_TRUE(synth.setDrumKit(3));
    EXPECT_EQ(journal.events.back().param, 24);
    EXPECT_EQ(journal.events[journal.events.size() - 2].type, MidiEvent::Drums);
}

TEST(MusicPlayer, OneSecondOfAPieceSoundsOnTheSoundfont) {
    testsupport::SoundfontFolder folder("real", ORVEN_TEST_SOUNDFONT);
    ComposedPiece piece(11);
    CMusicPlayer player;
    ASSERT_TRUE(player.start(*piece.music, &piece.catalogue, 10 * kRate, kRate))
        << player.getLastError();
    setLevels(player, Levels{});
    std::vector<float> buffer(2 * kRate);
    for (int block = 0; block < 20; ++block)
        ASSERT_TRUE(
            player.render(buffer.data() + 2 * block * kMusicBlockFrames, kMusicBlockFrames));
    double sum = 0;
    for (const float sample : buffer) {
        ASSERT_TRUE(std::isfinite(sample));
        sum += sample * sample;
    }
    EXPECT_GT(std::sqrt(sum / buffer.size()), 1e-3);
    EXPECT_TRUE(player.stop());
    EXPECT_FALSE(player.render(buffer.data(), 10)); // closed
}

TEST(MusicPlayer, MissingSoundfontFailsTheStartWithItsReason) {
    testsupport::SoundfontFolder folder("missing", "");
    ComposedPiece piece(12);
    CMusicPlayer player;
    EXPECT_FALSE(player.start(*piece.music, &piece.catalogue, kRate, kRate));
    EXPECT_EQ(player.getLastError(), "The music could not be started.\nThe soundfont \"" +
                                         folder.fontPath() + "\" could not be loaded.");
    std::vector<float> buffer(2 * 100);
    EXPECT_FALSE(player.render(buffer.data(), 100));
    EXPECT_TRUE(player.stop());
}

// A synthesizer opened ahead by prepare is the one start plays on, so the first segment
// start opens nothing; one that played, or was opened at another rate, is never reused.
TEST(MusicPlayer, StartPlaysOnThePreparedSynthesizerOnlyWhileItIsFresh) {
    enum Step { Prepare44, Prepare48, Start44, Stop };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int synthesizersMade;
    };
    const Case cases[] = {
        {"start alone", {Start44}, 1},
        {"prepared, then started", {Prepare44, Start44}, 1},
        {"prepared at another rate", {Prepare48, Start44}, 2},
        {"prepared, stopped, started", {Prepare44, Stop, Start44}, 2},
        {"started twice after one prepare", {Prepare44, Start44, Stop, Start44}, 2},
    };
    testsupport::SoundfontFolder folder("prepared", ORVEN_TEST_SOUNDFONT);
    ComposedPiece piece(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SynthJournal journal;
        int made = 0;
        CMusicPlayer player{[&](int channels, int rate, std::string& error) {
            ++made;
            return recordingFactory(journal)(channels, rate, error);
        }};
        for (const Step step : c.steps) {
            switch (step) {
            case Prepare44:
            case Prepare48:
                ASSERT_TRUE(player.prepare(step == Prepare44 ? kRate : 48000));
                break;
            case Start44:
                ASSERT_TRUE(player.start(*piece.music, &piece.catalogue, kRate, kRate));
                break;
            case Stop:
                player.stop();
                break;
            }
        }
        EXPECT_EQ(made, c.synthesizersMade);
        // The piece plays on the synthesizer it started on: its programs and the drum
        // channel arrive, and a block renders.
        const auto programs =
            std::count_if(journal.events.begin(), journal.events.end(),
                          [](const SynthEvent& event) { return event.type == MidiEvent::Program; });
        EXPECT_GT(programs, 0);
        std::vector<float> buffer(2 * kMusicBlockFrames);
        EXPECT_TRUE(player.render(buffer.data(), kMusicBlockFrames));
    }
}
