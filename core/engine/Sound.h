#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/base/FadeCurves.h"
#include "core/engine/BilateralRun.h"
#include "core/engine/BrainwaveRun.h"
#include "core/engine/PropertyRun.h"
#include "core/model/FrameCount.h"

class CBilateralGlobal;
class CBrainwavesGlobal;
class CEffectsChain;
struct CFrameSource;
class CGraph;
class CSegment;

// Base of the generators, one per track kind. The mixer binds a generator to a segment,
// calls init at the segment's start, renderSpan for the runs of frames inside it, and
// terminate at its end; one generator serves every segment of its lane.
class CSound {
public:
    // What the mixer hands over before init.
    struct Binding {
        unsigned sampleRate = 44100;
        unsigned sessionLength = 0; // whole seconds
        // Rendering reads the segment and never changes it: what a run changes lives here.
        const CSegment* segment = nullptr;
        CEffectsChain* effects = nullptr;
        FrameCount segmentStartFrame = 0;
        FrameCount segmentEndFrame = 0;
        FrameCount position = 0; // frames since the segment's start
        FrameCount segmentFrames = 0;
        FrameCount sessionFrame = 0;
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
    // The slow part of a segment's start (files, clips, synthesizer), after bind: while
    // playing a loader thread runs it ahead of the segment; otherwise init runs it itself.
    // What it takes depends on the segment, never on the position it starts at.
    bool prepare();
    bool isPrepared() const { return prepared_; }
    virtual bool init();
    virtual bool terminate();
    // While playing, the mixer thread's part of a segment's end: the effects close and the
    // kind keeps what it holds (files, clips, synthesizer) until releaseFinished, which the
    // loader calls before it prepares the generator again: releasing memory is not for the
    // mixer thread.
    bool finish();
    bool releaseFinished();
    // Kinds whose raw frames depend on nothing but their files and their own state: while
    // playing, a second generator of the kind makes them on the loader thread (prepare,
    // then initSource instead of init, then renderFrame), and the mixer's one reads them
    // from a ring (initProcessing instead of init).
    virtual bool streamsFiles() const { return false; }
    virtual bool initSource() { return true; }
    // A maker of raw frames on the loader thread: its first frames come first, and what its
    // preparation may do after them (a long file's length scan) waits for finishSource.
    void setQuickStart() { quickStart_ = true; }
    virtual bool finishSource() { return true; }
    bool initProcessing() { return CSound::init(); }
    // The raw frames come from source from now on (null: from the kind); skip frames of it
    // are dropped first.
    void setSource(CFrameSource* source, FrameCount skip);
    // Frames that source did not have in time, since the last call.
    unsigned takeMissingFrames() { return std::exchange(missingFrames_, 0u); }
    // count frames from the current position, raw and processed; the session steppers
    // move on with every frame. blockFrames is the length of the block being rendered.
    bool renderSpan(float* out, unsigned count, unsigned blockFrames);
    // One raw stereo frame of the kind.
    virtual bool renderFrame(float frame[2], unsigned blockFrames) = 0;
    // count raw frames from the current position, which it leaves where it was. Kinds with a
    // faster way than frame by frame override it.
    virtual bool renderFrames(float* out, unsigned count, unsigned blockFrames);
    // Per frame: the effect levels at this frame. The chain only uses the values it holds
    // when it processes, so levels that a random walk does not move are read then, in
    // flushEffects, at the time of the last frame rendered.
    void updateEffects();
    // Before the lane's block (or its part) goes through the chain.
    virtual void flushEffects();
    virtual double getLevelFactor() const = 0;

    void bind(const Binding& binding);
    // Fades, volume, stereo, brainwave and bilateral modulation, then the effect levels.
    void processFrame(float frame[2]);
    // processFrame for count frames, advancing; the session steppers move on.
    void processSpan(float* out, unsigned count);
    double getFadeGain() const { return getFadeGainAt(position_); }
    // Inline: outside the fades it is 1 for every frame.
    double getFadeGainAt(FrameCount position) const {
        const double p = static_cast<double>(position);
        if (p >= fadeInFrames_ && p <= segmentFrames_ - fadeOutFrames_) {
            return 1.0;
        }
        return getFadeGainInFade(p);
    }

    void advance() {
        ++position_;
        ++sessionFrame_;
    }
    void skipSessionFrames(FrameCount frames) { sessionFrame_ += frames; }

    const std::string& getErrorText() const { return errorText_; }
    FrameCount getPosition() const { return position_; }
    FrameCount getSessionFrame() const { return sessionFrame_; }
    bool areEffectsReady() const { return effectsReady_; }

protected:
    // The kind's part of prepare; it first lets go of what an earlier preparation took.
    virtual bool prepareSegment() { return true; }
    // In a kind's init: the preparation made ahead, or one made now.
    bool takePreparation();

    double getFadeGainInFade(double position) const;
    void stepSteppers(FrameCount frames);
    // The effect levels that a random walk moves are read every frame; which ones those are
    // is looked at once per block (at init and when the chain takes the levels).
    void findWalkingEffects();

    // position / segment frames, the segment's time for the kind's own properties.
    double segmentTime() const { return segmentTimeAt(position_); }
    double segmentTimeAt(FrameCount position) const {
        return segmentFrames_ > 0 ? static_cast<double>(position) / segmentFrames_ : 0.0;
    }
    // A deferred property: a random walk moves every frame, so it is read every frame
    // (into last); other modes are read when flushed. Inline: it runs every frame.
    static void stepDeferred(CPropertyRun& property, double t, double& last) {
        if (property.getMode() == TypePropertyMode::AutoGraph) {
            last = property.evaluate(t);
        }
    }
    static void flushDeferred(CPropertyRun& property, double t, double& last);

    unsigned sampleRate_ = 44100;
    unsigned sessionLength_ = 0;
    const CSegment* segment_ = nullptr;
    CEffectsChain* effects_ = nullptr;
    FadeFunction fadeIn_ = nullptr;
    FadeFunction fadeOut_ = nullptr;
    FrameCount segmentStartFrame_ = 0;
    FrameCount segmentEndFrame_ = 0;
    FrameCount position_ = 0;
    FrameCount segmentFrames_ = 0;
    FrameCount sessionFrame_ = 0;
    CBrainwavesGlobal* brainwaves_ = nullptr;
    CBilateralGlobal* bilateral_ = nullptr;
    // The segment's properties and modulation blocks as they stand in this run.
    CPropertyRun volume_;
    CPropertyRun stereo_;
    // Enhance, reverb, echo, chorus, low and high filter.
    CPropertyRun effectLevelRuns_[6];
    CBrainwaveRun brainwaveRun_;
    CBilateralRun bilateralRun_;
    CGraph* masterCurve_ = nullptr;
    bool effectsReady_ = false;
    bool quickStart_ = false;
    // The position of the last frame rendered, whose time the deferred levels are read at.
    FrameCount effectsPosition_ = 0;
    bool effectsWalk_ = false;
    double levelFactor_ = 1.0;
    double effectLevels_[6] = {};
    double fadeInFrames_ = 0.0;
    double fadeOutFrames_ = 0.0;
    std::string errorText_;

private:
    bool closeEffects();

    bool prepared_ = false;
    bool finished_ = false;
    bool preparedOk_ = false;
    // bind clears the error text; a preparation's failure keeps its own until init.
    std::string preparedError_;
    bool readSource(float* out, unsigned count);
    CFrameSource* source_ = nullptr;
    FrameCount skip_ = 0;
    unsigned missingFrames_ = 0;
};
