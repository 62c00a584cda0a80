#include "MusicRun.h"
#include "core/model/SegmentMusic.h"
#include "core/model/Segments.h"
#include "core/music/MusicPlayer.h"
#include "testsupport/SoundfontFolder.h"
#include "testsupport/music/FakeSynth.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kMusicTempoAutomationTestFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kMusicTempoAutomationRate = 44100;
constexpr int kBlocks = 200;
constexpr int kMusicTempoAutomationFrames = kBlocks * kMusicBlockFrames;
constexpr std::uint32_t kPerformanceSeed = 9;

double tempoLevel(double beatsPerMinute) {
    return (beatsPerMinute - 20.0) / 180.0; // the Tempo property spans 20 .. 200
}

// A default piece whose Tempo jumps from 30 to 200 beats per minute at frame jumpFrame.
std::unique_ptr<CSegmentMusic> pieceWithTempoJump(int jumpFrame) {
    seedRandomWith(31);
    std::unique_ptr<CSegment> made = CSegments::createSegment(TypeTrack::Music);
    std::unique_ptr<CSegmentMusic> segment(static_cast<CSegmentMusic*>(made.release()));
    segment->fadeInSeconds = 0.0;
    segment->fadeOutSeconds = 0.0;
    CSmartProperty& tempo = segment->tempo;
    tempo.setMode(TypePropertyMode::Graph);
    const double jump = static_cast<double>(jumpFrame) / kMusicTempoAutomationFrames;
    tempo.graph().setConstant(tempoLevel(200));
    tempo.graph().setPoint(0, {0.0, tempoLevel(30)});
    tempo.graph().insertPoint({jump, tempoLevel(30)});
    tempo.graph().insertPoint({jump, tempoLevel(200)});
    return segment;
}

// The same piece on the music player alone, with the levels the generator passes, the
// tempo after the jump set from frame switchFrame on.
std::vector<SynthEvent> playedWithTempoFrom(CSegmentMusic& segment, int switchFrame) {
    SynthJournal journal;
    CMusicPlayer player([&journal](int, int, std::string&) {
        seedRandomWith(kPerformanceSeed); // as the generator's run seeds it
        return std::make_unique<RecordingRenderer>(journal);
    });
    CMusicInstrumentCatalogue catalogue;
    EXPECT_TRUE(initInstrumentCatalogue(catalogue));
    EXPECT_TRUE(player.start(segment.composition, &catalogue, kMusicTempoAutomationFrames,
                             kMusicTempoAutomationRate));
    player.setHarmony(segment.harmony.evaluate(0.0) / 100.0);
    player.setMelody(segment.melody.evaluate(0.0) / 100.0);
    player.setPercussions(segment.percussions.evaluate(0.0) / 100.0);
    player.setDrums(segment.drums.evaluate(0.0) / 100.0);
    player.setAmbience(segment.ambience.evaluate(0.0) / 100.0);
    player.setPerformers(segment.performers.evaluate(0.0) / 127.0);
    player.setTempo(segment.tempo.evaluate(0.0));
    std::vector<float> buffer(2 * kMusicBlockFrames);
    for (int done = 0; done < kMusicTempoAutomationFrames;) {
        if (done == switchFrame)
            player.setTempo(segment.tempo.evaluate(1.0));
        int frames = kMusicBlockFrames - done % kMusicBlockFrames;
        if (done < switchFrame)
            frames = std::min(frames, switchFrame - done);
        EXPECT_TRUE(player.render(buffer.data(), frames));
        done += frames;
    }
    player.stop();
    return journal.events;
}

// The index of the first event the two journals disagree on, or the shorter one's length.
std::size_t firstDifference(const std::vector<SynthEvent>& a, const std::vector<SynthEvent>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i].frame == b[i].frame &&
           a[i].channel == b[i].channel && a[i].type == b[i].type && a[i].param == b[i].param)
        ++i;
    return i;
}

bool sameEvents(const std::vector<SynthEvent>& a, const std::vector<SynthEvent>& b) {
    return a.size() == b.size() && firstDifference(a, b) == a.size();
}

} // namespace

// The generator passes the performance levels once per 2205-frame read: a Tempo jump inside
// block 39 takes effect with block 40, not at the jump and not a block later.
TEST(MusicTempoAutomation, ATempoChangeTakesEffectAtTheNextBlock) {
    testsupport::SoundfontFolder folder("tempo", kMusicTempoAutomationTestFont);
    constexpr int kBlock = kMusicBlockFrames;
    const int jumpFrame = 39 * kBlock + 1000;
    auto segment = pieceWithTempoJump(jumpFrame);

    SynthJournal journal;
    CMusicRun run(recordingFactory(journal));
    ASSERT_EQ(run.run(*segment, kMusicTempoAutomationFrames, kPerformanceSeed).size(),
              2u * kMusicTempoAutomationFrames)
        << run.error;
    ASSERT_GT(journal.events.size(), 100u);

    const std::vector<SynthEvent> atNextBlock = playedWithTempoFrom(*segment, 40 * kBlock);
    EXPECT_TRUE(sameEvents(journal.events, atNextBlock))
        << "first difference at event " << firstDifference(journal.events, atNextBlock) << " of "
        << journal.events.size();

    // Each other moment of the change plays differently, so the comparison tells them apart.
    struct Other {
        const char* name;
        int switchFrame;
    };
    for (const Other other :
         {Other{"at the start of its block", 39 * kBlock}, Other{"at the jump", jumpFrame},
          Other{"a block late", 41 * kBlock}}) {
        EXPECT_FALSE(sameEvents(playedWithTempoFrom(*segment, other.switchFrame), atNextBlock))
            << other.name;
    }
}
