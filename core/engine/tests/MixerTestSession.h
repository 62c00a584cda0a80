/*
 * Keeps the tracks, curves and steppers of a small session together and renders them to
 * interleaved stereo frames through an export run. A test adds a track, puts segments on it in
 * seconds and calls render, which hands the mixer pointers to these members through params.
 * Failures the mixer reports on the way are gathered as text in errors. The steppers and the start
 * parameters point into the object itself, so it must stay where it is while they are in use.
 */
#pragma once

#include "core/engine/AudioMixer.h"
#include "core/engine/SessionStepper.h"
#include "core/model/Graph.h"
#include "core/model/SegmentNoise.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "core/model/Tracks.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

// A session built in code, with the document's session curves, rendered through the mixer's
// export path; a generator driven alone is bound to the steppers.
struct CMixerTestSession {
    CTracks tracks;
    CGraph brainwaveCurve;
    CGraph bilateralCurve;
    CGraph masterCurve;
    CBrainwavesGlobal brainwaves;
    CBilateralGlobal bilateral;
    unsigned length = 10;
    unsigned rate = 44100;
    std::vector<std::string> errors;

    CMixerTestSession() {
        setBeatFrequency(4.0);
        bilateralCurve.setConstant(0.0492077);
        masterCurve.setConstant(0.5); // gain 1
        brainwaves.setGraph(&brainwaveCurve);
        bilateral.setGraph(&bilateralCurve);
    }

    // The curve's 0 to 1 stands for 0.1 to 100 Hz, so 4 Hz is stored as 3.9 / 99.9, about 0.039.
    void setBeatFrequency(double hz) { brainwaveCurve.setConstant((hz - 0.1) / 99.9); }

    int addTrack(int type) { return tracks.addTrack(-1, type); }

    // Kind must fit the type of the track, since the cast is unchecked. Seconds are divided by the
    // length at the time of the call, so set the length first: second 2 of 10 becomes 0.2. The
    // reference stays good after the move, because only ownership of the heap object passes to the
    // track.
    template <typename Kind> Kind& addSegment(int track, double startSeconds, double endSeconds) {
        std::unique_ptr<CSegment> made = CSegments::createSegment(tracks.getTrack(track).type);
        auto& segment = static_cast<Kind&>(*made);
        segment.start = startSeconds / length;
        segment.end = endSeconds / length;
        // Without fades the segment has its full level from its first frame to its last.
        segment.fadeInSeconds = 0.0;
        segment.fadeOutSeconds = 0.0;
        tracks.getTrack(track).segments.insertSegment(std::move(made));
        return segment;
    }

    CSegmentTone& addTone(int track, double startSeconds, double endSeconds, double carrier,
                          int overtones = 0) {
        auto& tone = addSegment<CSegmentTone>(track, startSeconds, endSeconds);
        tone.carrier.setValue(carrier);
        tone.overtones.setValue(overtones);
        return tone;
    }

    CMixerStartParams params(double startFraction = 0.0) {
        CMixerStartParams p;
        p.tracks = &tracks;
        p.sampleRate = rate;
        p.sessionLength = length;
        p.startFraction = startFraction;
        p.brainwaveCurve = &brainwaveCurve;
        p.bilateralCurve = &bilateralCurve;
        p.masterCurve = &masterCurve;
        // The callback writes into this session, so the session must outlive a mixer started with
        // these parameters.
        p.errorWindow = [this](const CMixerFailure& failure) { errors.push_back(failure.text()); };
        return p;
    }

    // Interleaved frames from the start fraction until the mixer stops running.
    std::vector<float> render(double startFraction = 0.0, unsigned pull = kMixerBlockFrames) {
        CAudioMixer mixer;
        std::vector<float> out;
        // A failed start gives an empty result rather than a test failure, so callers have to
        // check the size.
        if (!mixer.startExport(params(startFraction))) {
            return out;
        }
        // The buffer holds kMixerBlockFrames stereo frames, so pull must not be larger than that.
        std::vector<float> block(2 * kMixerBlockFrames);
        while (unsigned frames = mixer.pullBlock(block.data(), pull)) {
            // A pull may bring fewer frames than asked for, and only those are kept, two floats
            // each.
            out.insert(out.end(), block.begin(), block.begin() + 2 * frames);
        }
        mixer.stopExport();
        return out;
    }
};

// One channel of interleaved frames as doubles.
inline std::vector<double> channelOf(const std::vector<float>& frames, int which, std::size_t from,
                                     std::size_t to) {
    std::vector<double> out;
    // Two floats make a frame, so 200 floats allow at most frame 100 as the end. A from at or
    // beyond the end gives an empty result.
    to = std::min(to, frames.size() / 2);
    for (std::size_t i = from; i < to; ++i) {
        out.push_back(frames[2 * i + which]);
    }
    return out;
}
