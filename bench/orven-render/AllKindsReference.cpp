/*
 * Builds a session in the caller's document from sound files that it synthesizes itself. The files
 * come first: each is a sum of sines written as a WAV into a cache folder, or taken from there
 * when an earlier run left it. Only when all of them are in place is the document cleared and
 * filled, one new track per segment, each segment spanning the session from 0 to 1. A failure with
 * the files therefore returns before the document has been touched.
 */
#include "AllKindsReference.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <vector>

#include "core/model/OrvenDoc.h"
#include "core/model/SegmentBreathwork.h"
#include "core/model/SegmentMusic.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentNatureBG.h"
#include "core/model/SegmentNoise.h"
#include "core/model/SegmentSuggestions.h"
#include "core/model/SegmentTone.h"
#include "platform/audio/WavFileWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kReferenceLength = 1200;

// An empty XDG_CACHE_HOME counts as unset; then $HOME/.cache is used, and /tmp/.cache without a
// HOME.
fs::path cacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const fs::path root =
        cache && *cache ? fs::path(cache) : fs::path(home ? home : "/tmp") / ".cache";
    return root / "orven-render" / "all-kinds";
}

// 16-bit PCM WAV of a sum of partials with a slow swell.
bool writeClip(const fs::path& path, unsigned rate, unsigned channels, double seconds,
               const std::vector<double>& partials, double swellHz) {
    // A file is reused by its name alone. After a change to rate, length or partials the old clip
    // stays in use until it is deleted or the name changes.
    if (fs::exists(path))
        return true;
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * channels);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0.0;
        for (double hz : partials)
            v += std::sin(2.0 * std::numbers::pi * hz * t) / partials.size();
        // The partials' sum stays within -1 to 1 and the swell factor moves between 0.2 and 1.0,
        // so the peak is at most 0.4, about 13106 of 32767, and the cast to 16 bits cannot
        // overflow.
        v *= 0.4 * (0.6 + 0.4 * std::sin(2.0 * std::numbers::pi * swellHz * t));
        for (unsigned c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i) * channels + c] =
                static_cast<std::int16_t>(v * 32767.0);
    }
    auto writer = platform::audio::WavFileWriter::create(
        path.string(), rate, channels, platform::audio::WavSampleType::Int16, false,
        platform::audio::SampleFormat::Int16);
    return writer && writer->write(samples.data(), samples.size() * sizeof(std::int16_t)) &&
           writer->finish();
}

// Kind must be the class that createSegment makes for type, since the static_cast does not check
// it. Moving the pointer into the track leaves the object where it is, so the returned reference
// holds for as long as the track keeps the segment.
template <typename Kind> Kind& addWholeSessionSegment(COrvenDoc& doc, int type) {
    const int track = doc.tracks.addTrack(-1, type);
    std::unique_ptr<CSegment> segment = CSegments::createSegment(type);
    auto& placed = static_cast<Kind&>(*segment);
    placed.start = 0.0;
    placed.end = 1.0;
    doc.tracks.getTrack(track).segments.insertSegment(std::move(segment));
    return placed;
}

} // namespace

bool buildAllKindsReference(COrvenDoc& doc, bool withMusic, std::string& error) {
    const fs::path folder = cacheFolder();
    // Tested instead of the return value of create_directories, which is also false when the
    // folder already exists.
    std::error_code made;
    fs::create_directories(folder, made);
    // Voice files as a recorder would leave them (mono, 22.05 kHz); nature and external
    // audio as stereo files at other rates, so every reader resamples.
    const fs::path voice[] = {folder / "voice1.wav", folder / "voice2.wav", folder / "voice3.wav"};
    const fs::path nature[] = {folder / "nature1.wav", folder / "nature2.wav"};
    const fs::path external = folder / "external.wav";
    bool written = !made;
    for (int i = 0; i < 3; ++i)
        written =
            written && writeClip(voice[i], 22050, 1, 12.0 + 3 * i, {180.0 + 40 * i, 410.0}, 3.0);
    for (int i = 0; i < 2; ++i)
        written =
            written && writeClip(nature[i], 48000, 2, 40.0, {90.0 + 30 * i, 700.0, 2300.0}, 0.1);
    written = written && writeClip(external, 32000, 2, 90.0, {220.0, 330.0, 440.0}, 0.25);
    if (!written) {
        error = "cannot write the reference files into " + folder.string();
        return false;
    }

    doc.tracks.removeAll();
    doc.resetGlobalGraphs();
    doc.length = kReferenceLength;
    // 10 on a scale from 0.1 to 100, as a fraction of that range: 9.9 / 99.9, about 0.099.
    doc.brainwaveCurve.setConstant((10.0 - 0.1) / 99.9);

    auto& tone = addWholeSessionSegment<CSegmentTone>(doc, TypeTrack::Tone);
    tone.carrier.setValue(200.0);
    tone.overtones.setValue(2.0);
    tone.brainwaves.enabled = true;
    auto& noise = addWholeSessionSegment<CSegmentNoise>(doc, TypeTrack::Noise);
    noise.colour = 1;

    auto& suggestions = addWholeSessionSegment<CSegmentSuggestions>(doc, TypeTrack::Voice);
    for (const fs::path& path : voice)
        suggestions.files.push_back({path.string(), false});
    suggestions.order = 1; // random: the voice goes on for the whole session

    auto& background = addWholeSessionSegment<CSegmentNatureBG>(doc, TypeTrack::Nature);
    for (const fs::path& path : nature)
        background.files.push_back({path.string(), false});
    background.change.setValue(1.0);
    background.transition.setValue(5.0);

    auto& music = addWholeSessionSegment<CSegmentMusicExt>(doc, TypeTrack::ExternalAudio);
    music.path = external.string();
    music.playMode = 2;
    music.trimStart = 0.0;
    // The full length of the external clip written above; the two numbers belong together.
    music.trimEnd = 90.0;

    addWholeSessionSegment<CSegmentBreathwork>(doc, TypeTrack::Breathwork);
    if (withMusic)
        addWholeSessionSegment<CSegmentMusic>(doc, TypeTrack::Music);
    return true;
}
