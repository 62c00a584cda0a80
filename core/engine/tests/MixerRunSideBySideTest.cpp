// Rendering reads the session and changes nothing in it: every run keeps its own random walks,
// steppers and modulation cycles, so runs of one session side by side make the frames of one
// alone, and the session file stays as it was.
#include "core/engine/AudioMixer.h"

#include "core/base/Random.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentMusic.h"
#include "core/model/SegmentNoise.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SoundfontFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kSideBySideSeed = 7;

void walk(CSmartProperty& property) {
    property.setMode(TypePropertyMode::AutoGraph);
}

// Ten seconds of a tone and a noise whose levels, carrier, smoothness, effects and
// modulation all walk, under session curves that change.
std::unique_ptr<COrvenDoc> makeWalkingSession() {
    auto doc = std::make_unique<COrvenDoc>();
    doc->length = 10;
    doc->tracks.createDefaultTracks();
    doc->brainwaveCurve.insertPoint({0.5, 0.2});
    doc->bilateralCurve.insertPoint({0.5, 0.3});
    auto tone = CSegments::createSegment(TypeTrack::Tone);
    tone->start = 0.0;
    tone->end = 1.0;
    auto& t = static_cast<CSegmentTone&>(*tone);
    for (CSmartProperty* property : {&t.carrier, &t.volume, &t.stereo, &t.effects.reverb,
                                     &t.brainwaves.strength, &t.bilateral.rate}) {
        walk(*property);
    }
    t.brainwaves.enabled = true;
    t.brainwaves.kind = TypeBrainwave::IsochronicBeat;
    t.bilateral.enabled = true;
    t.bilateral.ownRate = true;
    doc->tracks.getTrack(TypeTrack::Tone).segments.insertSegment(std::move(tone));
    auto noise = CSegments::createSegment(TypeTrack::Noise);
    noise->start = 0.2;
    noise->end = 0.9;
    auto& n = static_cast<CSegmentNoise&>(*noise);
    walk(n.smoothness);
    walk(n.filter);
    n.brainwaves.enabled = true;
    n.brainwaves.kind = TypeBrainwave::MonauralBeat;
    doc->tracks.getTrack(TypeTrack::Noise).segments.insertSegment(std::move(noise));
    return doc;
}

// Four seconds of music in two pieces whose patterns renew their phrases while they play,
// a bar a phrase at the fastest tempo, one of them with walking levels.
std::unique_ptr<COrvenDoc> makeSideBySideMusic() {
    auto doc = std::make_unique<COrvenDoc>();
    doc->length = 4;
    doc->tracks.createDefaultTracks();
    for (const auto& [from, to, pattern] : {std::tuple{0.0, 0.48, 2}, std::tuple{0.52, 1.0, 3}}) {
        auto segment = CSegments::createSegment(TypeTrack::Music);
        segment->start = from;
        segment->end = to;
        auto& music = static_cast<CSegmentMusic&>(*segment);
        music.phraseLength = 0;
        music.patternMode = pattern;
        music.tempo.setValue(200.0);
        music.drums.setValue(60.0);
        if (pattern == 3) {
            walk(music.ambience);
            walk(music.harmony);
        }
        EXPECT_TRUE(music.generateMusic());
        doc->tracks.getTrack(TypeTrack::Music).segments.insertSegment(std::move(segment));
    }
    return doc;
}

std::vector<float> renderWhole(COrvenDoc& doc) {
    // Each segment seeds its walks when it starts, the lanes from this thread's sequence.
    seedRandomWith(kSideBySideSeed);
    CMixerStartParams params = makeSessionStartParams(doc, 44100);
    std::string error;
    params.errorWindow = [&error](const CMixerFailure& failure) { error = failure.text(); };
    CAudioMixer mixer;
    std::vector<float> frames;
    if (!mixer.startExport(params)) {
        ADD_FAILURE() << mixer.getErrorText();
        return frames;
    }
    std::vector<float> block(2 * kMixerBlockFrames);
    while (unsigned count = mixer.pullBlock(block.data(), kMixerBlockFrames)) {
        frames.insert(frames.end(), block.begin(), block.begin() + 2 * count);
    }
    mixer.stopExport();
    EXPECT_EQ(error, "");
    return frames;
}

std::vector<char> sessionFileBytes(COrvenDoc& doc, const std::string& name) {
    const std::string path = (testsupport::scratchFolder("side-by-side") / name).string();
    EXPECT_TRUE(doc.OnSaveDocument(path));
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Renders the session alone, then twice at once on two threads: both runs must make the
// frames of the one alone, and the session must save to the same bytes afterwards. Gives
// the frames of the run alone.
std::vector<float> expectSideBySideRunsAsAlone(COrvenDoc& doc, const std::string& name) {
    const std::vector<char> before = sessionFileBytes(doc, name + "-before.orv");
    const std::vector<float> alone = renderWhole(doc);
    std::vector<float> first;
    std::vector<float> second;
    std::thread other([&] { second = renderWhole(doc); });
    first = renderWhole(doc);
    other.join();
    EXPECT_TRUE(first == alone);
    EXPECT_TRUE(second == alone);
    EXPECT_EQ(sessionFileBytes(doc, name + "-after.orv"), before);
    return alone;
}

} // namespace

TEST(MixerRunTest, RunsOfOneSessionSideBySideMakeTheFramesOfOneAloneAndChangeNoByte) {
    fixRandomSeed(kSideBySideSeed);
    std::unique_ptr<COrvenDoc> doc = makeWalkingSession();
    const std::vector<float> alone = expectSideBySideRunsAsAlone(*doc, "walks");
    ASSERT_GE(alone.size(), 2u * 44100 * 10);
    // The walks moved: the level is not the same throughout.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (std::size_t i = 0; i < 2u * 44100 * 10; i += 2 * 4410) {
        float peak = 0.0f;
        for (std::size_t j = i; j < i + 2 * 4410; ++j)
            peak = std::max(peak, std::fabs(alone[j]));
        lowest = std::min(lowest, peak);
        highest = std::max(highest, peak);
    }
    EXPECT_GT(highest, lowest * 1.05f);
}

// The same for music: each run performs its own copy of the pieces, so an export beside a
// playback of one session hears exactly what it hears alone.
TEST(MixerRunTest, RunsOfOneMusicSessionSideBySideMakeTheFramesOfOneAloneAndChangeNoByte) {
    testsupport::SoundfontFolder font("side-by-side-music", "/usr/share/sounds/sf2/TimGM6mb.sf2");
    fixRandomSeed(kSideBySideSeed);
    seedRandomWith(kSideBySideSeed);
    std::unique_ptr<COrvenDoc> doc = makeSideBySideMusic();
    const std::vector<float> alone = expectSideBySideRunsAsAlone(*doc, "music");
    ASSERT_GE(alone.size(), 2u * 44100 * 4);
    // Both pieces sound.
    for (const auto& [from, to] : {std::pair{0.2, 1.8}, std::pair{2.4, 3.8}}) {
        double sum = 0.0;
        const auto begin = static_cast<std::size_t>(2 * 44100 * from);
        const auto end = static_cast<std::size_t>(2 * 44100 * to);
        for (std::size_t i = begin; i < end; ++i)
            sum += static_cast<double>(alone[i]) * alone[i];
        EXPECT_GT(std::sqrt(sum / static_cast<double>(end - begin)), 1e-3) << from;
    }
}
