#pragma once

namespace platform::audio::dsp {

// Normalised second-order section (a0 = 1).
struct BiquadCoefficients {
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

// Cookbook designs. Frequencies are kept inside (1 Hz, 0.49 x rate) so that any
// parameter value gives a stable filter.
BiquadCoefficients peakingCoefficients(double sampleRate, double centreHz, double bandwidthOctaves,
                                       double gainDb);
// Bandwidth in octaves when it is above 0, otherwise q.
BiquadCoefficients lowPassCoefficients(double sampleRate, double cutoffHz, double bandwidthOctaves,
                                       double q);
BiquadCoefficients highPassCoefficients(double sampleRate, double cutoffHz, double bandwidthOctaves,
                                        double q);

// Direct form I: the state is the signal itself, so coefficients can change between
// samples without the transients of the transposed forms.
class BiquadState {
public:
    double process(const BiquadCoefficients& c, double x) {
        // The last output comes in last: the recursion waits for one multiply and one add.
        const double y = (c.b0 * x + c.b1 * x1_ + c.b2 * x2_ - c.a2 * y2_) - c.a1 * y1_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }
    // For a section that is currently the identity: keeps the history as if it had run.
    void passThrough(double x) {
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = x;
    }
    void reset() { x1_ = x2_ = y1_ = y2_ = 0.0; }
    // process() on both channels of interleaved stereo frames, the two channels side by side
    // in one register: each channel's samples come out exactly as process() gives them.
    static void processStereo(BiquadState& left, BiquadState& right, const BiquadCoefficients& c,
                              float* stereo, int frames);
    // processStereo on two blocks of as many frames at once (state a and coefficients ca on
    // block a, b on b): the two recursions overlap, each waiting on its own last output. The
    // widest way runs both in one register where the processor has AVX2 (chosen at run
    // time); the baseline way is that of every x86-64 processor.
    enum class Width { Widest, Baseline };
    // processStereo with a, then with b, on the same block, in one pass: frame by frame,
    // b takes what a gave, so b's recursion overlaps a's.
    static void processStereoInSeries(BiquadState& aLeft, BiquadState& aRight,
                                      const BiquadCoefficients& ca, BiquadState& bLeft,
                                      BiquadState& bRight, const BiquadCoefficients& cb,
                                      float* stereo, int frames);
    static void processTwoStereo(BiquadState& aLeft, BiquadState& aRight,
                                 const BiquadCoefficients& ca, float* blockA, BiquadState& bLeft,
                                 BiquadState& bRight, const BiquadCoefficients& cb, float* blockB,
                                 int frames, Width width = Width::Widest);

private:
    struct Pair;

    double x1_ = 0.0;
    double x2_ = 0.0;
    double y1_ = 0.0;
    double y2_ = 0.0;
};

} // namespace platform::audio::dsp
