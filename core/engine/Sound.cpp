#include "core/engine/Sound.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/engine/EffectsChain.h"
#include "core/engine/FrameSource.h"
#include "core/engine/SessionStepper.h"
#include "core/engine/SpanKernels.h"
#include "core/model/Segment.h"

CSound::~CSound() {
    if (effectsReady_ && effects_) {
        effects_->close();
    }
}

void CSound::bind(const Binding& binding) {
    sampleRate_ = binding.sampleRate;
    sessionLength_ = binding.sessionLength;
    segment_ = binding.segment;
    effects_ = binding.effects;
    segmentStartFrame_ = binding.segmentStartFrame;
    segmentEndFrame_ = binding.segmentEndFrame;
    position_ = binding.position;
    segmentFrames_ = binding.segmentFrames;
    sessionFrame_ = binding.sessionFrame;
    brainwaves_ = binding.brainwaves;
    bilateral_ = binding.bilateral;
    masterCurve_ = binding.masterCurve;
    errorText_.clear();
}

bool CSound::prepare() {
    preparedOk_ = prepareSegment();
    preparedError_.swap(errorText_);
    errorText_.clear();
    prepared_ = true;
    return preparedOk_;
}

bool CSound::takePreparation() {
    if (!prepared_) {
        return prepareSegment();
    }
    prepared_ = false;
    errorText_.swap(preparedError_);
    preparedError_.clear();
    return preparedOk_;
}

bool CSound::init() {
    const int rate = static_cast<int>(sampleRate_);
    volume_.start(segment_->volume, rate);
    stereo_.start(segment_->stereo, rate);
    const CEffectsLocal& fx = segment_->effects;
    const CSmartProperty* levels[6] = {&fx.enhance, &fx.reverb,    &fx.echo,
                                       &fx.chorus,  &fx.lowFilter, &fx.highFilter};
    for (int i = 0; i < 6; ++i) {
        effectLevelRuns_[i].start(*levels[i], rate);
    }
    brainwaveRun_.start(segment_->brainwaves, brainwaves_, sessionFrame_, rate, segmentStartFrame_,
                        segmentEndFrame_);
    bilateralRun_.start(segment_->bilateral, bilateral_, sessionFrame_, rate, segmentStartFrame_,
                        segmentEndFrame_);
    if (!effects_ || !effects_->init(sampleRate_)) {
        errorText_ = "Failed to initialize the segment effects.";
        return false;
    }
    fadeIn_ = getFadeCurve(segment_->fadeInCurve);
    fadeOut_ = getFadeCurve(segment_->fadeOutCurve);
    // Fades are not edited while a session renders.
    const auto wholeSeconds = static_cast<unsigned>(segmentFrames_ / sampleRate_);
    double fadeInSeconds = 0.0;
    double fadeOutSeconds = 0.0;
    segment_->getFadeLengths(wholeSeconds, fadeInSeconds, fadeOutSeconds);
    fadeInFrames_ = std::floor(sampleRate_ * fadeInSeconds);
    fadeOutFrames_ = std::floor(sampleRate_ * fadeOutSeconds);
    effectsPosition_ = position_;
    levelFactor_ = getLevelFactor();
    findWalkingEffects();
    std::fill(std::begin(effectLevels_), std::end(effectLevels_), 0.0);
    effectsReady_ = true;
    return true;
}

void CSound::setSource(CFrameSource* source, FrameCount skip) {
    source_ = source;
    skip_ = skip;
    missingFrames_ = 0;
}

bool CSound::readSource(float* out, unsigned count) {
    constexpr std::size_t kFrameBytes = 2 * sizeof(float);
    platform::audio::RingBuffer& ring = source_->ring;
    // A start later than the ring's: its first frames are past already.
    while (skip_ > 0 && ring.readable() >= kFrameBytes) {
        const auto frames = static_cast<unsigned>(std::min<FrameCount>(skip_, count));
        const std::size_t read = ring.read(out, std::min(frames * kFrameBytes, ring.readable()));
        skip_ -= read / kFrameBytes;
    }
    const std::size_t got =
        skip_ > 0 ? 0 : ring.read(out, std::size_t{count} * kFrameBytes) / kFrameBytes;
    if (got < count) {
        std::fill(out + 2 * got, out + 2 * std::size_t{count}, 0.0f);
        missingFrames_ += count - static_cast<unsigned>(got);
        if (source_->failed.load(std::memory_order_acquire) && ring.readable() == 0) {
            errorText_ = source_->error;
            return false;
        }
    }
    return true;
}

bool CSound::terminate() {
    prepared_ = false;
    finished_ = false;
    source_ = nullptr;
    return closeEffects();
}

bool CSound::finish() {
    source_ = nullptr;
    finished_ = true;
    return closeEffects();
}

bool CSound::releaseFinished() {
    return !finished_ || terminate();
}

bool CSound::closeEffects() {
    if (!effectsReady_) {
        return true;
    }
    effectsReady_ = false;
    if (!effects_->close()) {
        errorText_ = "Failed to terminate a segment effects.";
        return false;
    }
    return true;
}

double CSound::getFadeGainInFade(double p) const {
    const double fi = fadeInFrames_;
    const double fo = fadeOutFrames_;
    const double n = static_cast<double>(segmentFrames_);
    if (p < fi) {
        return fadeIn_(p / fi);
    }
    if (p <= n - fo) {
        return 1.0;
    }
    return fadeOut_(1.0 - (p - (n - fo)) / fo);
}

void CSound::processFrame(float frame[2]) {
    // A one-frame segment sits at its start for its whole length.
    CPropertyRun& volume = volume_;
    CPropertyRun& stereo = stereo_;
    double t = 0.0;
    // Constants need no time.
    if (segmentFrames_ > 1 && (volume.getMode() != TypePropertyMode::Value ||
                               stereo.getMode() != TypePropertyMode::Value)) {
        t = static_cast<double>(position_) / static_cast<double>(segmentFrames_ - 1);
    }
    const double gain = levelFactor_ * volume.evaluate(t) / 100.0 * getFadeGain();
    double left = frame[0] * gain;
    double right = frame[1] * gain;
    const double s = stereo.evaluate(t) / 100.0;
    left *= s < 0.5 ? 1.0 : 2.0 * (1.0 - s);
    right *= s > 0.5 ? 1.0 : 2.0 * s;
    brainwaveRun_.process(left, right);
    bilateralRun_.process(left, right);
    frame[0] = static_cast<float>(left);
    frame[1] = static_cast<float>(right);
    updateEffects();
}

bool CSound::renderFrames(float* out, unsigned count, unsigned blockFrames) {
    const FrameCount position = position_;
    const FrameCount sessionFrame = sessionFrame_;
    bool rendered = true;
    for (unsigned i = 0; i < count && rendered; ++i) {
        rendered = renderFrame(out + 2 * i, blockFrames);
        advance();
    }
    position_ = position;
    sessionFrame_ = sessionFrame;
    return rendered;
}

bool CSound::renderSpan(float* out, unsigned count, unsigned blockFrames) {
    if (source_ ? !readSource(out, count) : !renderFrames(out, count, blockFrames)) {
        return false;
    }
    processSpan(out, count);
    return true;
}

void CSound::stepSteppers(FrameCount frames) {
    if (brainwaves_) {
        brainwaves_->stepFrames(frames);
    }
    if (bilateral_) {
        bilateral_->stepFrames(frames);
    }
}

void CSound::processSpan(float* out, unsigned count) {
    CPropertyRun& volume = volume_;
    CPropertyRun& stereo = stereo_;
    const bool perFrame = brainwaveRun_.needsEveryFrame() || segment_->bilateral.enabled.load() ||
                          effectsWalk_ || volume.getMode() != TypePropertyMode::Value ||
                          stereo.getMode() != TypePropertyMode::Value;
    if (perFrame) {
        // The modulation reads the steppers at every frame.
        for (unsigned i = 0; i < count; ++i) {
            processFrame(out + 2 * i);
            advance();
            if (brainwaves_) {
                brainwaves_->step();
            }
            if (bilateral_) {
                bilateral_->step();
            }
        }
        return;
    }
    // Constant level and panning, no modulation to apply: the same arithmetic as
    // processFrame with the constants taken once.
    const double level = levelFactor_ * volume.evaluate(0.0) / 100.0;
    const double s = stereo.evaluate(0.0) / 100.0;
    const double leftShare = s < 0.5 ? 1.0 : 2.0 * (1.0 - s);
    const double rightShare = s > 0.5 ? 1.0 : 2.0 * s;
    const FrameCount position = position_;
    // Between the fades the gain stays; the fades are taken frame by frame.
    const auto steadyFrom = static_cast<double>(std::ceil(fadeInFrames_));
    const double steadyTo = static_cast<double>(segmentFrames_) - fadeOutFrames_;
    for (unsigned i = 0; i < count;) {
        const auto p = static_cast<double>(position + i);
        if (p >= steadyFrom && p <= steadyTo) {
            const auto run =
                static_cast<unsigned>(std::min<double>(count - i, std::floor(steadyTo - p) + 1.0));
            spans::scaleStereo(out + 2 * i, run, level, leftShare, rightShare);
            i += run;
            continue;
        }
        const double gain = level * getFadeGainAt(position + i);
        float* frame = out + 2 * i;
        frame[0] = static_cast<float>(frame[0] * gain * leftShare);
        frame[1] = static_cast<float>(frame[1] * gain * rightShare);
        ++i;
    }
    if (count > 0) {
        effectsPosition_ = position + count - 1;
    }
    position_ += count;
    sessionFrame_ += count;
    brainwaveRun_.skip(count);
    stepSteppers(count);
}

void CSound::flushDeferred(CPropertyRun& property, double t, double& last) {
    if (property.getMode() != TypePropertyMode::AutoGraph) {
        last = property.evaluate(t);
    }
}

void CSound::findWalkingEffects() {
    effectsWalk_ = false;
    for (const CPropertyRun& property : effectLevelRuns_) {
        effectsWalk_ = effectsWalk_ || property.getMode() == TypePropertyMode::AutoGraph;
    }
}

void CSound::updateEffects() {
    effectsPosition_ = position_;
    if (!effectsWalk_) {
        return;
    }
    const double t = segmentTimeAt(effectsPosition_);
    for (int i = 0; i < 6; ++i) {
        stepDeferred(effectLevelRuns_[i], t, effectLevels_[i]);
    }
}

void CSound::flushEffects() {
    if (!effectsReady_) {
        return;
    }
    const double t = segmentTimeAt(effectsPosition_);
    for (int i = 0; i < 6; ++i) {
        flushDeferred(effectLevelRuns_[i], t, effectLevels_[i]);
    }
    findWalkingEffects();
    effects_->setEnhance(effectLevels_[0] / 100.0);
    effects_->setReverb(effectLevels_[1] / 100.0);
    effects_->setEcho(effectLevels_[2] / 100.0);
    effects_->setChorus(effectLevels_[3] / 100.0);
    effects_->setLowFilter(effectLevels_[4] / 100.0);
    effects_->setHighFilter(effectLevels_[5] / 100.0);
}
