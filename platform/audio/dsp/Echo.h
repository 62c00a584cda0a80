#pragma once

#include "platform/audio/dsp/DelayLine.h"
#include "platform/audio/dsp/Smoothing.h"

#include <array>

namespace platform::audio::dsp {

struct EchoParams {
    double wetDryMix = 50.0;     // % wet, 0 .. 100
    double feedback = 50.0;      // %, 0 .. 100
    double leftDelayMs = 500.0;  // 1 .. 2000
    double rightDelayMs = 500.0; // 1 .. 2000
    bool panDelay = false;       // ping-pong: each repeat changes side
};

// Two delay lines with feedback, one per channel; with pan delay the feedback crosses
// over, so the repeats alternate between the sides.
class Echo {
public:
    static constexpr double kMaxDelayMs = 2000.0;

    void prepare(double sampleRate);
    void reset();
    // Before the first block after prepare() or reset() the settings take effect at
    // once; later they glide.
    void setParameters(const EchoParams& params);
    const EchoParams& parameters() const { return params_; }
    // Widest runs a run's frames side by side while both delays hold still and are at least
    // a run long; Scalar is the reference it gives the bits of.
    enum class Path { Widest, Scalar };
    void process(float* stereo, int frames, Path path = Path::Widest);

private:
    // A new delay fades from the old read position to the new one: a jump would click
    // and a glide would bend the pitch.
    struct Tap {
        double current = 1.0;
        double next = 1.0;
        double pending = 1.0;
        int faded = 0; // frames into the fade; kFadeFrames when none runs
        float read(const DelayLine& line) {
            return faded == kFadeFrames && pending == current ? line.read(current)
                                                              : readFading(line);
        }
        // Starts a fade to the pending delay if none runs.
        float readFading(const DelayLine& line);
        // No fade runs nor is due, and no read of the next frames sees one of them.
        bool steadyFor(int frames) const {
            return faded == kFadeFrames && pending == current && current >= frames;
        }
    };
    static constexpr int kFadeFrames = 1024;

    double delaySamples(double ms) const;
    void processSteadyRun(float* frame, Ramp& wet, Ramp& feedback);

    EchoParams params_;
    bool started_ = false; // a block ran since the last reset
    double sampleRate_ = 44100.0;
    SmoothedValue wet_;
    SmoothedValue feedback_;
    std::array<Tap, 2> taps_;
    std::array<DelayLine, 2> lines_;
};

} // namespace platform::audio::dsp
