#pragma once

#include <array>

#include "core/engine/Sound.h"

class CBrainwavesLocal;

// An additive tone: the carrier and up to ten overtones, each 0.9 times as loud as the one
// below. With a binaural beat the ears hear the carrier minus and plus half the beat.
class CSoundTone : public CSound {
public:
    static constexpr int kMaxPartials = 11;

    ~CSoundTone() override;

    bool init() override;
    bool terminate() override;
    bool renderFrame(float frame[2], unsigned blockFrames) override;
    bool renderFrames(float* out, unsigned count, unsigned blockFrames) override;
    double getLevelFactor() const override { return 0.15; }

private:
    // No frame's next position: the phasor is set from the phase. (-1 would match frame 0.)
    static constexpr double kNoPhasor = -2.0;
    // A partial changes frequency only where its period ends, so carrier and beat changes
    // never break the waveform. The sine comes from a rotating phasor, set from the phase
    // when the frequency changes and at every kReanchorFrames-th frame, so that rounding
    // never builds up.
    struct Partial {
        double frequency = 0.0;
        double periodStart = 0.0;
        double nextBoundary = 0.0;
        double periodFrames = 0.0;
        double re = 1.0; // cos and sin of the phase at phasorPosition
        double im = 0.0;
        double stepRe = 1.0;
        double stepIm = 0.0;
        double phasorPosition = kNoPhasor;
        bool silent = true;
    };
    using Bank = std::array<Partial, kMaxPartials>;

    double partialSum(Bank& bank, double carrier, int partials);
    double partialValue(Partial& partial, double frequency, double position);
    void startPeriod(Partial& partial, double frequency, double position);
    // The partials below the limit, or -1 when one is silent (or, with fixedFrequency, not
    // on the frequency the carrier gives it).
    int soundingPartials(const Bank& bank, double carrier, bool fixedFrequency) const;
    // Moves the periods on to the frame last as starting them at the same frequency does.
    static void catchUpPeriods(Bank& bank, int partials, double last);
    // The frames before the next period boundary: every partial of both channels only turns
    // on.
    void rotate(int leftPartials, int rightPartials, float* out, unsigned frames);

    const CBrainwavesLocal* brainwaveBlock_ = nullptr;
    CPropertyRun carrier_;
    Bank left_{};
    Bank right_{};
    double highestPartial_ = 20000.0;
    // The session stepper's beat only matters where a partial starts a period, so it is
    // read again at the earliest boundary of the partials.
    double beat_ = 0.0;
    double beatValidUntil_ = 0.0;
    double earliestBoundary_ = 0.0;
    // What the last frame rendered with.
    double leftCarrier_ = 0.0;
    double rightCarrier_ = 0.0;
    int partials_ = 1;
    // The frame being rendered sets the phasors from the phases.
    bool reanchor_ = false;
};
