#pragma once

#include "platform/audio/dsp/BiquadFilter.h"
#include "platform/audio/dsp/Chorus.h"
#include "platform/audio/dsp/Echo.h"
#include "platform/audio/dsp/ParametricEq.h"
#include "platform/audio/dsp/Reverb.h"

// A segment's six effects (and the noise generator's band filter) on one mixer lane. The
// lane's block is processed in place, stage after stage, in the order reverb, echo, chorus,
// low filter, high filter, the two enhance bands, the noise filter.
//
// Levels (0..1) map onto the units as follows:
//   enhance   peaking 125 Hz, 8 semitones, 15 sqrt(e) dB; peaking 3000 Hz, 12 semitones,
//             12 sqrt(e) dB
//   reverb    f = r^0.15: input 0 dB, mix 92 f - 96 dB, time 2999 f + 0.001 ms
//   echo      wet 25 sqrt(e) %, 423 ms left, 479 ms right, ping-pong
//   chorus    w = 50 sqrt(c): wet w %, feedback w %, depth 50 %, delay 20 ms, phase 180
//   low       high-pass at 1000 l^1.5 + 20 Hz, 2 octaves
//   high      low-pass at 5000 - 4750 h^0.1 Hz, 2 octaves, on both channels when h > 0
//   noise     peaking at the centre, 1 + 12 (1 - sharpness) semitones, 15 gain dB
// Every other unit parameter keeps the unit's default.
//
// All memory is taken by prepare (once per mixer run); init, process and close only reset
// and run the units. A stage whose level has stayed neutral since init is skipped.
class CEffectsChain {
public:
    CEffectsChain() = default;
    CEffectsChain(const CEffectsChain&) = delete;
    CEffectsChain& operator=(const CEffectsChain&) = delete;

    // Allocates the units' delay memory for the rate.
    void prepare(unsigned sampleRate);
    // Opens the chain for one segment: units cleared, every level 0, no noise filter.
    bool init(unsigned sampleRate);
    bool addNoiseFilter();

    void setEnhance(double level) { enhance_ = level; }
    void setReverb(double level) { reverb_ = level; }
    void setEcho(double level) { echo_ = level; }
    void setChorus(double level) { chorus_ = level; }
    void setLowFilter(double level) { lowFilter_ = level; }
    void setHighFilter(double level) { highFilter_ = level; }
    void setNoiseFilter(double gain, double centreHz, double sharpness);

    // Runs the block (stereo interleaved) through the stages with the levels set last;
    // returns frames, or 0 (block untouched) when the chain is not open.
    unsigned process(float* block, unsigned frames);
    // a.process(blockA, frames) and b.process(blockB, frames) with the same results, the two
    // low filters run side by side: their recursions, each waiting on its last output, overlap.
    static void processPair(CEffectsChain& a, float* blockA, CEffectsChain& b, float* blockB,
                            unsigned frames);
    bool close();
    bool isOpen() const { return open_; }

private:
    // process() up to the low filter; false, with the block untouched, when it does not run.
    bool processBeforeLowFilter(float* block, unsigned frames);
    // process() after the low filter.
    void processAfterLowFilter(float* block, unsigned frames);
    void applyParameters();
    void resetUnits();

    platform::audio::dsp::ParametricEq enhanceLow_;
    platform::audio::dsp::ParametricEq enhanceHigh_;
    platform::audio::dsp::Reverb reverbUnit_;
    platform::audio::dsp::Echo echoUnit_;
    platform::audio::dsp::Chorus chorusUnit_;
    platform::audio::dsp::BiquadFilter lowFilterUnit_;
    platform::audio::dsp::BiquadFilter highFilterUnit_;
    platform::audio::dsp::ParametricEq noiseFilterUnit_;

    double enhance_ = 0.0;
    double reverb_ = 0.0;
    double echo_ = 0.0;
    double chorus_ = 0.0;
    double lowFilter_ = 0.0;
    double highFilter_ = 0.0;
    double noiseGain_ = 0.0;
    double noiseCentre_ = 0.0;
    double noiseSharpness_ = 0.0;

    unsigned sampleRate_ = 0;
    unsigned preparedRate_ = 0;
    bool open_ = false;
    bool hasNoiseFilter_ = false;
    // The first block after init starts the units on their parameters instead of gliding.
    bool firstBlock_ = false;
    bool enhanceActive_ = false;
    bool reverbActive_ = false;
    bool echoActive_ = false;
    bool chorusActive_ = false;
    bool highFilterActive_ = false;
};
