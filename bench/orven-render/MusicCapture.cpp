/*
 * Runs the first music segment of a session through the engine's music sound without any audio
 * output, to collect the MIDI events it sends and the processor time it takes. The sound gets a
 * renderer that writes silence and notes down each event. The effects, global curves and binding
 * are set up first, then the segment is rendered block by block to its end. Event frames count
 * from the segment's start, not the session's.
 */
#include "MusicCapture.h"

#include "core/base/Random.h"
#include "core/engine/AudioMixer.h"
#include "core/engine/EffectsChain.h"
#include "core/engine/SoundMusic.h"
#include "core/model/FrameCount.h"
#include "core/model/OrvenDoc.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

namespace {

using platform::midi::MidiEvent;

// Its clock moves on only in render, so an event carries the frame at which the next rendered span
// begins. The list belongs to the caller and must outlive the renderer.
class CRecordingRenderer final : public platform::midi::MidiRenderer {
public:
    explicit CRecordingRenderer(std::vector<CCapturedMidiEvent>& events) : events_(events) {}

    bool setFont(const platform::midi::SoundFont&) override { return true; }
    bool event(int channel, MidiEvent type, int param) override {
        events_.push_back({frame_, channel, type, param});
        return true;
    }
    void render(float* interleaved, std::int64_t frames) override {
        std::fill_n(interleaved, 2 * frames, 0.0f);
        frame_ += frames;
    }

private:
    std::vector<CCapturedMidiEvent>& events_;
    std::int64_t frame_ = 0;
};

CSegment* firstMusicSegment(COrvenDoc& doc) {
    for (int t = 0; t < doc.tracks.getCount(); ++t) {
        const CTrack& track = doc.tracks.getTrack(t);
        if (track.type == TypeTrack::Music && track.segments.getCount() > 0)
            return track.segments.getSegment(0);
    }
    return nullptr;
}

// Processor time of the calling thread alone: waiting, and work done on other threads, do not
// count.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

bool captureMusic(COrvenDoc& doc, unsigned sampleRate, CMusicCapture& capture, std::string& error) {
    CSegment* segment = firstMusicSegment(doc);
    if (!segment) {
        error = "the session has no music segment";
        return false;
    }
    const FrameCount total =
        static_cast<FrameCount>(sampleRate) * static_cast<unsigned>(doc.length);
    const FrameCount startFrame = toFrameCount(total * segment->start, total);
    const FrameCount endFrame = toFrameCount(total * segment->end, total);
    // Worked out from the segment's width, whereas the render loop below goes by endFrame -
    // startFrame.
    const FrameCount segmentFrames =
        toFrameCount(std::floor((segment->end - segment->start) * total), total);

    capture.events.clear();
    CSoundMusic sound([&capture](int, int, std::string&) {
        return std::make_unique<CRecordingRenderer>(capture.events);
    });
    CEffectsChain effects;
    effects.prepare(sampleRate);
    CBrainwavesGlobal brainwaves;
    brainwaves.setGraph(&doc.brainwaveCurve);
    brainwaves.start(startFrame, static_cast<int>(sampleRate), total);
    CBilateralGlobal bilateral;
    bilateral.setGraph(&doc.bilateralCurve);
    bilateral.start(startFrame, static_cast<int>(sampleRate), total);
    sound.prepareRun(sampleRate, {segment});
    // The lane's own sequence, as the mixer starts it; this thread's stays as it was.
    CRandomStream random = currentRandomStream();
    const CRandomStreamScope scope(random);

    CSound::Binding binding;
    binding.sampleRate = sampleRate;
    binding.sessionLength = static_cast<unsigned>(doc.length);
    binding.segment = segment;
    binding.effects = &effects;
    binding.segmentStartFrame = startFrame;
    binding.segmentEndFrame = endFrame;
    binding.segmentFrames = segmentFrames;
    binding.sessionFrame = startFrame;
    binding.brainwaves = &brainwaves;
    binding.bilateral = &bilateral;
    binding.masterCurve = &doc.masterCurve;
    sound.bind(binding);
    // The set-up above stays out of the measured time; init, rendering and terminate are in it.
    const double began = threadSeconds();
    if (!sound.init()) {
        error = sound.getErrorText();
        return false;
    }
    std::vector<float> block(2 * kMixerBlockFrames);
    for (FrameCount done = 0; done < endFrame - startFrame;) {
        // The last span is cut to what is left, so rendering stops exactly at endFrame. If a span
        // fails, the events so far stay in capture, but seconds and frames are not set.
        const auto span = static_cast<unsigned>(
            std::min<FrameCount>(kMixerBlockFrames, endFrame - startFrame - done));
        if (!sound.renderSpan(block.data(), span, span)) {
            error = sound.getErrorText();
            return false;
        }
        done += span;
    }
    sound.terminate();
    capture.seconds = threadSeconds() - began;
    capture.frames = endFrame - startFrame;
    return true;
}
