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
    // A partial changes frequency only where its period ends, so carrier and beat changes
    // never break the waveform. Within a period the sine comes from a rotating phasor.
    struct Partial {
        double frequency = 0.0;
        double periodStart = 0.0;
        double nextBoundary = 0.0;
        double periodFrames = 0.0;
        double re = 1.0; // cos and sin of the phase at phasorPosition
        double im = 0.0;
        double stepRe = 1.0;
        double stepIm = 0.0;
        double phasorPosition = -1.0;
        bool silent = true;
    };
    using Bank = std::array<Partial, kMaxPartials>;

    double partialSum(Bank& bank, double carrier, int partials);
    double partialValue(Partial& partial, double frequency, double position);
    void startPeriod(Partial& partial, double frequency, double position);
    int soundingPartials(const Bank& bank, double carrier) const;
    // The frames before the next period boundary: every partial only turns on.
    void rotate(Bank& bank, int partials, float* out, unsigned frames);

    CBrainwavesLocal* brainwaveBlock_ = nullptr;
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
};
