// Rendering reads the session and changes nothing in it: every run keeps its own random walks,
// steppers and modulation cycles, so runs of one session side by side make the frames of one
// alone, and the session file stays as it was.
#include "core/engine/AudioMixer.h"

#include "core/base/Random.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentNoise.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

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

} // namespace

TEST(MixerRunTest, RunsOfOneSessionSideBySideMakeTheFramesOfOneAloneAndChangeNoByte) {
    fixRandomSeed(kSideBySideSeed);
    std::unique_ptr<COrvenDoc> doc = makeWalkingSession();
    const std::vector<char> before = sessionFileBytes(*doc, "before.orv");
    const std::vector<float> alone = renderWhole(*doc);
    ASSERT_GE(alone.size(), 2u * 44100 * 10);

    std::vector<float> first;
    std::vector<float> second;
    std::thread other([&] { second = renderWhole(*doc); });
    first = renderWhole(*doc);
    other.join();
    EXPECT_TRUE(first == alone);
    EXPECT_TRUE(second == alone);
    EXPECT_EQ(sessionFileBytes(*doc, "after.orv"), before);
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
