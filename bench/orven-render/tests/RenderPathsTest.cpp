#include "bench/orven-render/AllKindsReference.h"
#include "core/base/Random.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentSuggestions.h"
#include "core/model/TrackTypes.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/Programs.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/Signal.h"
#include "testsupport/engine/CollectedMessages.h"
#include "tools/export/ExportRender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

using namespace testsupport;

namespace {

constexpr unsigned kRenderRate = 8000;
constexpr int kRenderPathsSeconds = kMinSessionLength;
// Segments seed their random choices (walks, shuffles, the music's playing) from the
// time when they start; both renders take this seed instead.
constexpr std::uint32_t kRenderPathsSeed = 20240611;

template <typename Kind> Kind& segmentOf(COrvenDoc& doc, int type) {
    for (int i = 0; i < doc.tracks.getCount(); ++i)
        if (doc.tracks.getTrack(i).type == type)
            return static_cast<Kind&>(*doc.tracks.getTrack(i).segments.getSegment(0));
    throw std::logic_error("the session has no track of kind " + std::to_string(type));
}

} // namespace

// A session file of every kind renders the same frames through orven-render as through the
// export dialog's path in the studio.
TEST(RenderPaths, OrvenRenderAndTheStudiosExportGiveTheSameFrames) {
    fixRandomSeed(kRenderPathsSeed);
    const std::filesystem::path folder = freshFolder("render-paths");
    const std::string session = (folder / "all-kinds.orv").string();
    {
        COrvenDoc made;
        std::string error;
        ASSERT_TRUE(buildAllKindsReference(made, true, error)) << error;
        made.length = kRenderPathsSeconds;
        // In random order the voice plays only files that end inside the session.
        segmentOf<CSegmentSuggestions>(made, TypeTrack::Voice).order = 0;
        // As the file's first save leaves it: the trims were never set.
        auto& external = segmentOf<CSegmentMusicExt>(made, TypeTrack::ExternalAudio);
        external.trimStart = 0.0;
        external.trimEnd = 0.0;
        ASSERT_TRUE(made.OnSaveDocument(session));
    }

    COrvenDoc opened;
    std::string refused;
    opened.setUserInterface({.showMessage = [&](const std::string&, const std::string& text,
                                                const std::string&) { refused = text; },
                             .resetViews = {}});
    opened.startupDone = true;
    ASSERT_TRUE(opened.OnOpenDocument(session)) << refused;
    // Opening measured the file and took all of it.
    EXPECT_DOUBLE_EQ(segmentOf<CSegmentMusicExt>(opened, TypeTrack::ExternalAudio).trimEnd, 90.0);
    const std::string exported = (folder / "export.wav").string();
    CCollectedMessages shown;
    CExportRender render(opened, exported);
    render.setFormat({kExportFormatWav, 3, 3, kRenderRate});
    ASSERT_EQ(render.run(), CExportRender::Result::Completed)
        << (shown.all().empty() ? "" : shown.all()[0].text);

    const std::string rendered = (folder / "orven-render.wav").string();
    const CommandRun run = runCommand("'" ORVEN_RENDER_TOOL "' '" + session + "' '" + rendered +
                                      "' --rate " + std::to_string(kRenderRate) + " --seed " +
                                      std::to_string(kRenderPathsSeed) + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;

    const SoundFile fromTool = readSoundFile(rendered);
    const SoundFile fromExport = readSoundFile(exported);
    ASSERT_EQ(fromTool.frames, kRenderPathsSeconds * kRenderRate);
    // The export fills its last block with silence.
    ASSERT_GE(fromExport.frames, fromTool.frames);
    EXPECT_GT(rms(fromTool.samples), 0.01);
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < fromTool.samples.size(); ++i) {
        if (fromTool.samples[i] != fromExport.samples[i] && differing++ == 0)
            first = i;
    }
    EXPECT_EQ(differing, 0u) << "first at frame " << first / 2 << " (channel " << first % 2
                             << "): " << fromTool.samples[first] << " from orven-render, "
                             << fromExport.samples[first] << " from the export";
}
