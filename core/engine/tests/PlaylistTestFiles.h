#pragma once

#include "core/engine/EffectsChain.h"
#include "core/engine/SessionStepper.h"
#include "core/engine/Sound.h"
#include "core/model/Graph.h"
#include "core/model/Segment.h"
#include "core/model/Segments.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

// Fixtures and a driver for the file-based generators: sound files written as 32-bit float
// WAV (so every sample comes back exactly at the file's own rate), and one generator run
// through bind, init, renderFrame per frame and terminate.
namespace gentest {

inline std::filesystem::path scratch() {
    return testsupport::scratchFolder("generators");
}

using testsupport::useScratchHome;

// Writes interleaved stereo samples (or mono when channels is 1) as a float WAV.
inline std::string writeWav(const std::string& path, const std::vector<float>& samples,
                            unsigned rate, unsigned channels = 2) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testsupport::writeWavFile(path, rate, channels, samples);
    return path;
}

// A file whose every frame holds the same value on both sides.
inline std::string constantFile(const std::string& path, float value, std::size_t frames,
                                unsigned rate) {
    return writeWav(path, std::vector<float>(2 * frames, value), rate);
}

// A file whose frame i holds (i + 1) / frames: every value names its source frame.
inline float rampValue(std::size_t i, std::size_t frames) {
    return static_cast<float>(i + 1) / static_cast<float>(frames);
}
inline std::string rampFile(const std::string& path, std::size_t frames, unsigned rate) {
    std::vector<float> samples(2 * frames);
    for (std::size_t i = 0; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] = rampValue(i, frames);
    return writeWav(path, samples, rate);
}

// A tone burst of hz (cosine, so its first frame is already loud).
inline std::string toneFile(const std::string& path, double hz, double seconds, unsigned rate,
                            double amplitude = 0.5) {
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> samples(2 * frames);
    for (std::size_t i = 0; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] =
            static_cast<float>(amplitude * std::cos(2.0 * std::numbers::pi * hz * i / rate));
    return writeWav(path, samples, rate);
}

// The amplitude of hz in x (a windowed correlation).
inline double toneLevel(const std::vector<double>& x, double hz, double rate) {
    double re = 0.0, im = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        re += x[i] * std::cos(2.0 * std::numbers::pi * hz * i / rate);
        im += x[i] * std::sin(2.0 * std::numbers::pi * hz * i / rate);
    }
    return 2.0 * std::sqrt(re * re + im * im) / x.size();
}

// One generator bound to a segment the way the mixer binds it, rendered raw.
template <typename Sound> struct SoundRun {
    Sound sound;
    CEffectsChain effects;
    CGraph brainwaveCurve;
    CGraph bilateralCurve;
    CGraph masterCurve;
    CBrainwavesGlobal brainwaves;
    CBilateralGlobal bilateral;
    unsigned rate;
    bool failed = false;

    explicit SoundRun(unsigned sampleRate) : rate(sampleRate) {
        brainwaves.setGraph(&brainwaveCurve);
        bilateral.setGraph(&bilateralCurve);
        effects.prepare(rate);
    }

    // Binds and initialises at `position` frames into a segment of segmentFrames.
    bool start(CSegment& segment, unsigned segmentFrames, unsigned position = 0) {
        brainwaves.start(position, static_cast<int>(rate), segmentFrames);
        bilateral.start(position, static_cast<int>(rate), segmentFrames);
        CSound::Binding binding;
        binding.sampleRate = rate;
        binding.sessionLength = segmentFrames / rate + 1;
        binding.segment = &segment;
        binding.effects = &effects;
        binding.segmentStartFrame = 0;
        binding.segmentEndFrame = segmentFrames;
        binding.position = position;
        binding.segmentFrames = segmentFrames;
        binding.sessionFrame = position;
        binding.brainwaves = &brainwaves;
        binding.bilateral = &bilateral;
        binding.masterCurve = &masterCurve;
        sound.bind(binding);
        return sound.init();
    }

    // Interleaved raw frames; stops early when a frame fails.
    std::vector<float> render(std::size_t frames) {
        std::vector<float> out;
        out.reserve(2 * frames);
        for (std::size_t i = 0; i < frames; ++i) {
            float frame[2] = {9.0f, 9.0f};
            if (!sound.renderFrame(frame, 20000)) {
                failed = true;
                break;
            }
            out.push_back(frame[0]);
            out.push_back(frame[1]);
            sound.advance();
        }
        return out;
    }
};

template <typename Segment> std::unique_ptr<Segment> makeSegment(int type) {
    std::unique_ptr<CSegment> made = CSegments::createSegment(type);
    return std::unique_ptr<Segment>(static_cast<Segment*>(made.release()));
}

inline std::vector<double> left(const std::vector<float>& frames, std::size_t from,
                                std::size_t to) {
    std::vector<double> out;
    for (std::size_t i = from; i < to && 2 * i < frames.size(); ++i)
        out.push_back(frames[2 * i]);
    return out;
}

// Runs of equal left values: (value, first frame, length).
struct Run {
    float value;
    std::size_t first;
    std::size_t length;
};
inline std::vector<Run> runsOf(const std::vector<float>& frames) {
    std::vector<Run> runs;
    for (std::size_t i = 0; 2 * i < frames.size(); ++i) {
        const float v = frames[2 * i];
        if (runs.empty() || runs.back().value != v)
            runs.push_back({v, i, 1});
        else
            ++runs.back().length;
    }
    return runs;
}

} // namespace gentest
