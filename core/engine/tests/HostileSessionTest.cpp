// Session files with finite but huge values, unbounded segment ends and oversized curves:
// each one is either read with its values inside the property's range and renders finite
// frames, or is refused with the damaged file's message.

#include "PlaylistTestFiles.h"
#include "core/engine/AudioMixer.h"
#include "core/model/Archive.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentNoise.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr unsigned kRate = 11025;

// Values written by the code below that occur nowhere else in the file: each is replaced
// by the damaged value it stands for.
constexpr double kMarkA = 0.012345678901234;
constexpr double kMarkB = 0.987654321098765;
constexpr double kMarkC = 0.456789012345678;

CSegment& addSegment(COrvenDoc& doc, int type) {
    CTracks& tracks = doc.tracks;
    for (int t = 0; t < tracks.getCount(); ++t) {
        if (tracks.getTrack(t).type != type)
            continue;
        std::unique_ptr<CSegment> made = CSegments::createSegment(type);
        CSegment& segment = *made;
        segment.start = 0.0;
        segment.end = 1.0;
        segment.fadeInSeconds = 0.0;
        segment.fadeOutSeconds = 0.0;
        tracks.getTrack(t).segments.insertSegment(std::move(made));
        return segment;
    }
    throw std::logic_error("no track of that kind");
}

CSegmentTone& addTone(COrvenDoc& doc) {
    auto& tone = static_cast<CSegmentTone&>(addSegment(doc, TypeTrack::Tone));
    tone.carrier.setValue(220.0);
    tone.volume.setValue(100.0);
    return tone;
}

CSegment& firstSegment(COrvenDoc& doc) {
    for (int t = 0; t < doc.tracks.getCount(); ++t)
        if (doc.tracks.getTrack(t).segments.getCount() > 0)
            return *doc.tracks.getTrack(t).segments.getSegment(0);
    throw std::logic_error("no segment");
}

void newSession(COrvenDoc& doc) {
    doc.startupDone = true;
    doc.OnNewDocument();
    doc.length = 10;
}

std::vector<std::uint8_t> store(COrvenDoc& doc) {
    CArchive out;
    out.context() = doc.getArchiveContext();
    doc.Serialize(out);
    return out.bytes();
}

// Replaces the one double of value marker in the file.
bool replaceDouble(std::vector<std::uint8_t>& bytes, double marker, double value) {
    std::uint8_t pattern[8];
    std::memcpy(pattern, &marker, 8);
    auto at = std::search(bytes.begin(), bytes.end(), pattern, pattern + 8);
    if (at == bytes.end() || std::search(at + 1, bytes.end(), pattern, pattern + 8) != bytes.end())
        return false;
    std::memcpy(&*at, &value, 8);
    return true;
}

// The refusal's message, or none when the file was read.
std::optional<std::string> load(COrvenDoc& doc, std::vector<std::uint8_t> bytes) {
    newSession(doc);
    CArchive in(std::move(bytes));
    in.context() = doc.getArchiveContext();
    try {
        doc.Serialize(in);
    } catch (const CSessionFileError& e) {
        return std::string(e.what());
    } catch (const CArchiveException& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

struct CRendered {
    bool started = false;
    bool failed = false;
    std::string error;
    FrameCount endFrame = 0;
    std::vector<float> frames;
};

CRendered render(COrvenDoc& doc) {
    CRendered result;
    CMixerStartParams params = makeSessionStartParams(doc, kRate);
    params.errorWindow = [&](const CMixerFailure& failure) { result.error = failure.text(); };
    CAudioMixer mixer;
    result.started = mixer.startExport(params);
    if (!result.started)
        return result;
    result.endFrame = mixer.getEndFrame();
    std::vector<float> block(2 * kMixerBlockFrames);
    // Far more than any session of ten seconds needs: a run past its end shows as a count.
    for (int pulls = 0; pulls < 100; ++pulls) {
        const unsigned frames = mixer.pullBlock(block.data(), kMixerBlockFrames);
        if (frames == 0)
            break;
        result.frames.insert(result.frames.end(), block.begin(), block.begin() + 2 * frames);
    }
    result.failed = mixer.hasError();
    mixer.stopExport();
    return result;
}

double highestLevel(const CGraph& graph) {
    double level = 0.0;
    for (const CDPoint& point : graph.getPoints())
        level = std::max(level, point.y);
    return level;
}

struct Case {
    const char* name;
    // Builds the session with markers where the damage goes.
    std::function<void(COrvenDoc&)> build;
    std::vector<std::pair<double, double>> damage;
    bool refused;
    // What the read session holds.
    std::function<void(COrvenDoc&)> check;
};

void expectRange(const CSmartProperty& property, double min, double max) {
    EXPECT_EQ(property.getMin(), min) << property.getName();
    EXPECT_EQ(property.getMax(), max) << property.getName();
    EXPECT_GE(property.getValue(), min) << property.getName();
    EXPECT_LE(property.getValue(), max) << property.getName();
    EXPECT_GE(property.autoGraph().lower.load(), min) << property.getName();
    EXPECT_LE(property.autoGraph().upper.load(), max) << property.getName();
}

CSegmentTone& tone(COrvenDoc& doc) {
    return static_cast<CSegmentTone&>(firstSegment(doc));
}

void curveWithPoints(CGraph& graph, int count) {
    graph.setConstant(0.5);
    for (int i = 1; i + 1 < count; ++i)
        graph.insertPoint({static_cast<double>(i) / count, (i % 2) ? 0.2 : 0.8});
    graph.setSmooth(true);
}

// A tone whose end is damaged: the session ends where it ends, whatever the segment says.
Case segmentEnd(const char* name, double end) {
    return {name,
            [](COrvenDoc& doc) { addTone(doc).end = kMarkB; },
            {{kMarkB, end}},
            false,
            [](COrvenDoc& doc) { EXPECT_EQ(firstSegment(doc).end, 1.0); }};
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"a master-volume point of 1e308",
         [](COrvenDoc& doc) {
             addTone(doc);
             doc.masterCurve.setPoint(1, {1.0, kMarkA});
         },
         {{kMarkA, 1e308}},
         false,
         [](COrvenDoc& doc) { EXPECT_EQ(highestLevel(doc.masterCurve), kMaxGraphLevel); }},
        {"brainwave and bilateral points of -1e308 and 1e308",
         [](COrvenDoc& doc) {
             addTone(doc).brainwaves.enabled = true;
             doc.brainwaveCurve.setPoint(0, {0.0, kMarkA});
             doc.bilateralCurve.setPoint(1, {1.0, kMarkB});
         },
         {{kMarkA, -1e308}, {kMarkB, 1e308}},
         false,
         [](COrvenDoc& doc) {
             EXPECT_EQ(doc.brainwaveCurve.getPoints().front().y, 0.0);
             EXPECT_EQ(highestLevel(doc.bilateralCurve), kMaxGraphLevel);
         }},
        {"a Volume range of +-1e308 in curve mode",
         [](COrvenDoc& doc) {
             CSegmentTone& t = addTone(doc);
             t.volume.setRange(kMarkA, kMarkB);
             t.volume.setMode(TypePropertyMode::Graph);
         },
         {{kMarkA, -1e308}, {kMarkB, 1e308}},
         false,
         [](COrvenDoc& doc) { expectRange(tone(doc).volume, 0.0, 100.0); }},
        {"Enhance at 1e6 %",
         [](COrvenDoc& doc) { addTone(doc).effects.enhance.setValue(100.0 * kMarkC); },
         {{100.0 * kMarkC, 1e6}},
         false,
         [](COrvenDoc& doc) {
             expectRange(tone(doc).effects.enhance, 0.0, 100.0);
             EXPECT_EQ(tone(doc).effects.enhance.getValue(), 100.0);
         }},
        {"a Volume range of 0..1e6 at 1e6",
         [](COrvenDoc& doc) {
             CSegmentTone& t = addTone(doc);
             t.volume.setRange(0.0, 100.0 * kMarkB);
             t.volume.setValue(100.0 * kMarkC);
         },
         {{100.0 * kMarkB, 1e6}, {100.0 * kMarkC, 1e6}},
         false,
         [](COrvenDoc& doc) {
             expectRange(tone(doc).volume, 0.0, 100.0);
             EXPECT_EQ(tone(doc).volume.getValue(), 100.0);
         }},
        {"a Noise smoothness of -1e9 in a range of +-1e9",
         [](COrvenDoc& doc) {
             auto& noise = static_cast<CSegmentNoise&>(addSegment(doc, TypeTrack::Noise));
             noise.volume.setValue(100.0);
             noise.smoothness.setRange(kMarkA, kMarkB);
             noise.smoothness.setValue(kMarkC);
         },
         {{kMarkA, -1e9}, {kMarkB, 1e9}, {kMarkC, -1e9}},
         false,
         [](COrvenDoc& doc) {
             auto& noise = static_cast<CSegmentNoise&>(firstSegment(doc));
             expectRange(noise.smoothness, 0.0, 100.0);
             EXPECT_EQ(noise.smoothness.getValue(), 0.0);
         }},
        {"a random walk between -1e308 and 1e308",
         [](COrvenDoc& doc) {
             CSegmentTone& t = addTone(doc);
             t.carrier.setMode(TypePropertyMode::AutoGraph);
             t.carrier.autoGraph().lower = kMarkA;
             t.carrier.autoGraph().upper = kMarkB;
         },
         {{kMarkA, -1e308}, {kMarkB, 1e308}},
         false,
         [](COrvenDoc& doc) { expectRange(tone(doc).carrier, 20.0, 20000.0); }},
        {"an inverted Volume range",
         [](COrvenDoc& doc) { addTone(doc).volume.setRange(kMarkA, kMarkB); },
         {{kMarkA, 90.0}, {kMarkB, 10.0}},
         false,
         [](COrvenDoc& doc) { expectRange(tone(doc).volume, 0.0, 100.0); }},
        {"a narrower Volume range stays",
         [](COrvenDoc& doc) { addTone(doc).volume.setRange(kMarkA, kMarkB); },
         {{kMarkA, 10.0}, {kMarkB, 50.0}},
         false,
         [](COrvenDoc& doc) { expectRange(tone(doc).volume, 10.0, 50.0); }},
        {"a range wider on one side is cut on that side",
         [](COrvenDoc& doc) { addTone(doc).carrier.setRange(kMarkA, kMarkB); },
         {{kMarkA, 100.0}, {kMarkB, 1e12}},
         false,
         [](COrvenDoc& doc) { expectRange(tone(doc).carrier, 100.0, 20000.0); }},
        segmentEnd("a segment end of 3", 3.0),
        segmentEnd("a segment end of 1e5", 1e5),
        segmentEnd("a segment end of 1e300", 1e300),
        {"a segment from -1e300 to -5",
         [](COrvenDoc& doc) {
             CSegmentTone& t = addTone(doc);
             t.start = kMarkA;
             t.end = kMarkB;
         },
         {{kMarkA, -1e300}, {kMarkB, -5.0}},
         false,
         [](COrvenDoc& doc) {
             EXPECT_EQ(firstSegment(doc).start, 0.0);
             EXPECT_EQ(firstSegment(doc).end, 0.0);
         }},
        {"a start after the end",
         [](COrvenDoc& doc) {
             CSegmentTone& t = addTone(doc);
             t.start = kMarkA;
             t.end = kMarkB;
         },
         {{kMarkA, 0.8}, {kMarkB, 0.2}},
         false,
         [](COrvenDoc& doc) {
             EXPECT_EQ(firstSegment(doc).start, 0.8);
             EXPECT_EQ(firstSegment(doc).end, 0.8);
         }},
        {"a smoothed curve at the point limit",
         [](COrvenDoc& doc) {
             CSegmentTone& t = addTone(doc);
             t.volume.setMode(TypePropertyMode::Graph);
             curveWithPoints(t.volume.graph(), kMaxGraphPoints);
         },
         {},
         false,
         [](COrvenDoc& doc) {
             EXPECT_EQ(tone(doc).volume.graph().getPointCount(), kMaxGraphPoints);
         }},
        {"a smoothed curve beyond the point limit",
         [](COrvenDoc& doc) {
             CSegmentTone& t = addTone(doc);
             t.volume.setMode(TypePropertyMode::Graph);
             curveWithPoints(t.volume.graph(), kMaxGraphPoints + 1);
         },
         {},
         true,
         nullptr},
        {"a master curve beyond the point limit",
         [](COrvenDoc& doc) {
             addTone(doc);
             curveWithPoints(doc.masterCurve, kMaxGraphPoints + 1);
         },
         {},
         true,
         nullptr},
    };
    return all;
}

} // namespace

TEST(HostileSession, EveryFileIsClampedIntoRangeOrRefused) {
    testsupport::scratchFolder();
    for (const Case& test : cases()) {
        SCOPED_TRACE(test.name);
        std::vector<std::uint8_t> bytes;
        {
            COrvenDoc written;
            newSession(written);
            test.build(written);
            bytes = store(written);
        }
        for (const auto& [marker, value] : test.damage)
            ASSERT_TRUE(replaceDouble(bytes, marker, value)) << marker;

        COrvenDoc doc;
        const std::optional<std::string> refusal = load(doc, bytes);
        if (test.refused) {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(*refusal, CArchive::getBadFormatText());
            continue;
        }
        ASSERT_FALSE(refusal.has_value()) << *refusal;
        test.check(doc);

        const CRendered rendered = render(doc);
        ASSERT_TRUE(rendered.started);
        EXPECT_FALSE(rendered.failed) << rendered.error;
        const FrameCount sessionFrames = FrameCount{kRate} * 10;
        EXPECT_LE(rendered.endFrame, sessionFrames);
        // The last block holding the end, then one of silence as the run stops.
        EXPECT_LE(rendered.frames.size() / 2, sessionFrames + 2 * kMixerBlockFrames);
        // Within full scale before the master stage, whose own limit is twice its top level.
        const double limit = 2.0 * highestLevel(doc.masterCurve) + 1e-6;
        std::size_t notFinite = 0;
        double peak = 0.0;
        for (float sample : rendered.frames) {
            if (!std::isfinite(sample))
                ++notFinite;
            else
                peak = std::max(peak, static_cast<double>(std::fabs(sample)));
        }
        EXPECT_EQ(notFinite, 0u);
        EXPECT_LE(peak, limit);

        // What was read resaves as read.
        const std::vector<std::uint8_t> again = store(doc);
        COrvenDoc reread;
        ASSERT_FALSE(load(reread, again).has_value());
        EXPECT_EQ(store(reread), again);
    }
}

TEST(HostileSession, ALaneThatIsNotFiniteFailsTheRunInSilence) {
    COrvenDoc doc;
    newSession(doc);
    const std::string path =
        gentest::constantFile((testsupport::scratchFolder() / "nan.wav").string(),
                              std::numeric_limits<float>::quiet_NaN(), 4 * kRate, kRate);
    auto& music = static_cast<CSegmentMusicExt&>(addSegment(doc, TypeTrack::ExternalAudio));
    music.path = path;
    music.trimStart = 0.0;
    music.trimEnd = 4.0;
    const CRendered rendered = render(doc);
    ASSERT_TRUE(rendered.started);
    EXPECT_TRUE(rendered.failed);
    EXPECT_EQ(rendered.error, kMixerNotFiniteText);
    ASSERT_FALSE(rendered.frames.empty());
    EXPECT_TRUE(std::all_of(rendered.frames.begin(), rendered.frames.end(),
                            [](float v) { return v == 0.0f; }));
}
