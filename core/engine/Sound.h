#pragma once

#include <string>
#include <vector>

#include "core/base/FadeCurves.h"
#include "core/model/SmartProperty.h"

class CBilateralGlobal;
class CBrainwavesGlobal;
class CEffectsChain;
class CGraph;
class CSegment;

// Base of the generators, one per track kind. The mixer binds a generator to a segment,
// calls init at the segment's start, renderFrame and processFrame for every frame inside
// it, and terminate at its end; one generator serves every segment of its lane.
class CSound {
public:
    // What the mixer hands over before init.
    struct Binding {
        unsigned sampleRate = 44100;
        unsigned sessionLength = 0; // whole seconds
        CSegment* segment = nullptr;
        CEffectsChain* effects = nullptr;
        unsigned segmentStartFrame = 0;
        unsigned segmentEndFrame = 0;
        unsigned position = 0; // frames since the segment's start
        unsigned segmentFrames = 0;
        unsigned sessionFrame = 0;
        CBrainwavesGlobal* brainwaves = nullptr;
        CBilateralGlobal* bilateral = nullptr;
        CGraph* masterCurve = nullptr;
    };

    CSound() = default;
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;
    // Kinds end with terminate() in their own destructor; this closes what is left.
    virtual ~CSound();

    // Once per mixer run, before rendering, with the segments of the generator's lane:
    // takes what the kind needs in memory so that segment starts do not.
    virtual void prepareRun(unsigned /*sampleRate*/, const std::vector<CSegment*>& /*segments*/) {}
    virtual bool init();
    virtual bool terminate();
    // One raw stereo frame of the kind; blockFrames is the length of the block being
    // rendered.
    virtual bool renderFrame(float frame[2], unsigned blockFrames) = 0;
    // Per frame: the effect levels at this frame. The chain only uses the values it holds
    // when it processes, so levels that a random walk does not move are read then, in
    // flushEffects, at the time of the last frame rendered.
    virtual void updateEffects();
    // Before the lane's block (or its part) goes through the chain.
    virtual void flushEffects();
    virtual double getLevelFactor() const = 0;

    void bind(const Binding& binding);
    // Fades, volume, stereo, brainwave and bilateral modulation, then the effect levels.
    void processFrame(float frame[2]);
    // Inline: outside the fades it is 1 for every frame.
    double getFadeGain() const {
        const double p = position_;
        if (p >= fadeInFrames_ && p <= segmentFrames_ - fadeOutFrames_) {
            return 1.0;
        }
        return getFadeGainInFade();
    }

    void advance() {
        ++position_;
        ++sessionFrame_;
    }
    void advanceSessionFrame() { ++sessionFrame_; }

    const std::string& getErrorText() const { return errorText_; }
    unsigned getPosition() const { return position_; }
    unsigned getSessionFrame() const { return sessionFrame_; }
    bool areEffectsReady() const { return effectsReady_; }

protected:
    double getFadeGainInFade() const;
    // The effect levels that a random walk moves are read every frame; which ones those are
    // is looked at once per block (at init and when the chain takes the levels).
    void findWalkingEffects();

    // position / segment frames, the segment's time for the kind's own properties.
    double segmentTime() const { return segmentTimeAt(position_); }
    double segmentTimeAt(unsigned position) const {
        return segmentFrames_ > 0 ? static_cast<double>(position) / segmentFrames_ : 0.0;
    }
    // A deferred property: a random walk moves every frame, so it is read every frame
    // (into last); other modes are read when flushed. Inline: it runs every frame.
    static void stepDeferred(CSmartProperty& property, double t, double& last) {
        if (property.getMode() == TypePropertyMode::AutoGraph) {
            last = property.evaluate(t);
        }
    }
    static void flushDeferred(CSmartProperty& property, double t, double& last);

    unsigned sampleRate_ = 44100;
    unsigned sessionLength_ = 0;
    CSegment* segment_ = nullptr;
    CEffectsChain* effects_ = nullptr;
    FadeFunction fadeIn_ = nullptr;
    FadeFunction fadeOut_ = nullptr;
    unsigned segmentStartFrame_ = 0;
    unsigned segmentEndFrame_ = 0;
    unsigned position_ = 0;
    unsigned segmentFrames_ = 0;
    unsigned sessionFrame_ = 0;
    CBrainwavesGlobal* brainwaves_ = nullptr;
    CBilateralGlobal* bilateral_ = nullptr;
    CGraph* masterCurve_ = nullptr;
    bool effectsReady_ = false;
    // The position of the last frame rendered, whose time the deferred levels are read at.
    unsigned effectsPosition_ = 0;
    bool effectsWalk_ = false;
    double levelFactor_ = 1.0;
    double effectLevels_[6] = {};
    double fadeInFrames_ = 0.0;
    double fadeOutFrames_ = 0.0;
    std::string errorText_;
};
