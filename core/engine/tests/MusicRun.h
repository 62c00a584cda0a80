#pragma once

#include "MixerTestSession.h"
#include "core/base/Random.h"
#include "core/engine/EffectsChain.h"
#include "core/engine/SoundMusic.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The music generator driven as the mixer drives it, without the mixer and the lane's
// effects chain, on the real synthesizer or on a renderer the test hands in.
class CMusicRun {
public:
    explicit CMusicRun(CMidiSynth::RendererFactory factory = platform::midi::createSynthRenderer)
        : factory_(std::move(factory)) {}

    // Binds and starts the generator on a segment of `frames` frames. The performance draws
    // from this thread's random generator, which the segment's start seeds from the clock
    // (its random walks restart); performanceSeed reseeds it when the synthesizer opens,
    // after that and before the piece's first draw.
    bool start(CSegment& segment, unsigned frames, std::uint32_t performanceSeed = 1) {
        stop();
        error.clear();
        raw.clear();
        chain_.prepare(session_.rate);
        session_.brainwaves.start(0, static_cast<int>(session_.rate), frames);
        session_.bilateral.start(0, static_cast<int>(session_.rate), frames);
        sound_ = std::make_unique<CSoundMusic>(
            [factory = factory_, performanceSeed](int channels, int rate, std::string& text) {
                seedRandomWith(performanceSeed);
                return factory(channels, rate, text);
            });
        CSound::Binding binding;
        binding.sampleRate = session_.rate;
        binding.sessionLength = frames / session_.rate;
        binding.segment = &segment;
        binding.effects = &chain_;
        binding.segmentEndFrame = frames;
        binding.segmentFrames = frames;
        binding.brainwaves = &session_.brainwaves;
        binding.bilateral = &session_.bilateral;
        binding.masterCurve = &session_.masterCurve;
        sound_->bind(binding);
        if (!sound_->init()) {
            error = sound_->getErrorText();
            sound_.reset();
            return false;
        }
        return true;
    }

    // The next frames as the generator hands them to its lane (fades and volume applied);
    // raw gets the synthesizer's frames. Stops at a failing frame.
    std::vector<float> render(unsigned frames) {
        std::vector<float> out;
        if (!sound_)
            return out;
        out.reserve(2 * static_cast<std::size_t>(frames));
        for (unsigned i = 0; i < frames; ++i) {
            float frame[2] = {0.0f, 0.0f};
            if (!sound_->renderFrame(frame, kMixerBlockFrames)) {
                error = sound_->getErrorText();
                break;
            }
            raw.push_back(frame[0]);
            raw.push_back(frame[1]);
            sound_->processFrame(frame);
            sound_->advance();
            out.push_back(frame[0]);
            out.push_back(frame[1]);
        }
        return out;
    }

    // The next frames as the mixer renders them: in spans of the given lengths in turn, each
    // processed as a whole. Stops at a failing span.
    std::vector<float> renderSpans(unsigned frames, const std::vector<unsigned>& spans) {
        std::vector<float> out(2 * static_cast<std::size_t>(frames));
        unsigned done = 0;
        for (std::size_t i = 0; sound_ && done < frames; ++i) {
            const unsigned span = std::min(spans[i % spans.size()], frames - done);
            if (!sound_->renderSpan(out.data() + 2 * static_cast<std::size_t>(done), span,
                                    kMixerBlockFrames)) {
                error = sound_->getErrorText();
                break;
            }
            done += span;
        }
        out.resize(2 * static_cast<std::size_t>(done));
        return out;
    }

    // The whole segment, after which the generator stops; empty when it cannot start.
    std::vector<float> run(CSegment& segment, unsigned frames, std::uint32_t performanceSeed = 1) {
        if (!start(segment, frames, performanceSeed))
            return {};
        std::vector<float> out = render(frames);
        stop();
        return out;
    }

    void stop() {
        if (sound_)
            sound_->terminate();
        sound_.reset();
    }

    std::string error;
    std::vector<float> raw; // the synthesizer's frames before the generator's processing

private:
    CMixerTestSession session_;
    CEffectsChain chain_;
    CMidiSynth::RendererFactory factory_;
    std::unique_ptr<CSoundMusic> sound_;
};
