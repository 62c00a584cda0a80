#include "core/engine/EffectsChain.h"

#include <cmath>

namespace dsp = platform::audio::dsp;

void CEffectsChain::prepare(unsigned sampleRate) {
    if (sampleRate == 0 || sampleRate == preparedRate_) {
        return;
    }
    const double rate = sampleRate;
    enhanceLow_.prepare(rate);
    enhanceHigh_.prepare(rate);
    reverbUnit_.prepare(rate);
    echoUnit_.prepare(rate);
    chorusUnit_.prepare(rate);
    lowFilterUnit_.prepare(rate);
    highFilterUnit_.prepare(rate);
    noiseFilterUnit_.prepare(rate);
    preparedRate_ = sampleRate;
}

bool CEffectsChain::init(unsigned sampleRate) {
    if (sampleRate == 0) {
        return false;
    }
    prepare(sampleRate);
    sampleRate_ = sampleRate;
    enhance_ = reverb_ = echo_ = chorus_ = lowFilter_ = highFilter_ = 0.0;
    noiseGain_ = noiseCentre_ = noiseSharpness_ = 0.0;
    hasNoiseFilter_ = false;
    enhanceActive_ = reverbActive_ = echoActive_ = chorusActive_ = highFilterActive_ = false;
    firstBlock_ = true;
    open_ = true;
    return true;
}

bool CEffectsChain::addNoiseFilter() {
    if (!open_) {
        return false;
    }
    noiseGain_ = noiseCentre_ = noiseSharpness_ = 0.0;
    hasNoiseFilter_ = true;
    return true;
}

void CEffectsChain::setNoiseFilter(double gain, double centreHz, double sharpness) {
    noiseGain_ = gain;
    noiseCentre_ = centreHz;
    noiseSharpness_ = sharpness;
}

void CEffectsChain::applyParameters() {
    const double enhance = std::sqrt(std::max(enhance_, 0.0));
    enhanceLow_.setParameters({125.0, 8.0, 15.0 * enhance});
    enhanceHigh_.setParameters({3000.0, 12.0, 12.0 * enhance});

    dsp::ReverbParams reverb = reverbUnit_.parameters();
    const double f = std::pow(std::max(reverb_, 0.0), 0.15);
    reverb.inputGainDb = 0.0;
    reverb.reverbMixDb = 92.0 * f - 96.0;
    reverb.reverbTimeMs = 2999.0 * f + 0.001;
    reverbUnit_.setParameters(reverb);

    dsp::EchoParams echo = echoUnit_.parameters();
    echo.wetDryMix = 25.0 * std::sqrt(std::max(echo_, 0.0));
    echo.leftDelayMs = 423.0;
    echo.rightDelayMs = 479.0;
    echo.panDelay = true;
    echoUnit_.setParameters(echo);

    dsp::ChorusParams chorus = chorusUnit_.parameters();
    const double w = 50.0 * std::sqrt(std::max(chorus_, 0.0));
    chorus.wetDryMix = w;
    chorus.depth = 50.0;
    chorus.feedback = w;
    chorus.delayMs = 20.0;
    chorus.phaseDegrees = 180.0;
    chorusUnit_.setParameters(chorus);

    dsp::BiquadFilterParams low = lowFilterUnit_.parameters();
    low.type = dsp::PassType::HighPass;
    low.cutoffHz = 1000.0 * std::pow(std::max(lowFilter_, 0.0), 1.5) + 20.0;
    low.bandwidthOctaves = 2.0;
    lowFilterUnit_.setParameters(low);

    dsp::BiquadFilterParams high = highFilterUnit_.parameters();
    high.type = dsp::PassType::LowPass;
    high.cutoffHz = 5000.0 - 4750.0 * std::pow(std::max(highFilter_, 0.0), 0.1);
    high.bandwidthOctaves = 2.0;
    high.channels = highFilter_ > 0.0 ? dsp::kAllChannels : dsp::kNoChannels;
    highFilterUnit_.setParameters(high);

    if (hasNoiseFilter_) {
        noiseFilterUnit_.setParameters(
            {noiseCentre_, 1.0 + 12.0 * (1.0 - noiseSharpness_), 15.0 * noiseGain_});
    }
}

void CEffectsChain::resetUnits() {
    enhanceLow_.reset();
    enhanceHigh_.reset();
    reverbUnit_.reset();
    echoUnit_.reset();
    chorusUnit_.reset();
    lowFilterUnit_.reset();
    highFilterUnit_.reset();
    noiseFilterUnit_.reset();
}

unsigned CEffectsChain::process(float* block, unsigned frames) {
    if (!processBeforeLowFilter(block, frames)) {
        return 0;
    }
    lowFilterUnit_.process(block, static_cast<int>(frames));
    processAfterLowFilter(block, frames);
    return frames;
}

void CEffectsChain::processPair(CEffectsChain& a, float* blockA, CEffectsChain& b, float* blockB,
                                unsigned frames) {
    const bool aRuns = a.processBeforeLowFilter(blockA, frames);
    const bool bRuns = b.processBeforeLowFilter(blockB, frames);
    const int count = static_cast<int>(frames);
    if (aRuns && bRuns) {
        dsp::BiquadFilter::processSideBySide(a.lowFilterUnit_, blockA, b.lowFilterUnit_, blockB,
                                             count);
    } else if (aRuns) {
        a.lowFilterUnit_.process(blockA, count);
    } else if (bRuns) {
        b.lowFilterUnit_.process(blockB, count);
    }
    if (aRuns) {
        a.processAfterLowFilter(blockA, frames);
    }
    if (bRuns) {
        b.processAfterLowFilter(blockB, frames);
    }
}

bool CEffectsChain::processBeforeLowFilter(float* block, unsigned frames) {
    if (!open_ || block == nullptr || frames == 0) {
        return false;
    }
    applyParameters();
    if (firstBlock_) {
        // reset() snaps every unit to the parameters just set and clears the last
        // segment's tails.
        resetUnits();
        firstBlock_ = false;
    }
    enhanceActive_ = enhanceActive_ || enhance_ > 0.0;
    reverbActive_ = reverbActive_ || reverb_ > 0.0;
    echoActive_ = echoActive_ || echo_ > 0.0;
    chorusActive_ = chorusActive_ || chorus_ > 0.0;
    highFilterActive_ = highFilterActive_ || highFilter_ > 0.0;

    const int count = static_cast<int>(frames);
    if (reverbActive_) {
        reverbUnit_.process(block, count);
    }
    if (echoActive_) {
        echoUnit_.process(block, count);
    }
    if (chorusActive_) {
        chorusUnit_.process(block, count);
    }
    // The low filter, a high-pass, is never neutral: at 0 it still sits at 20 Hz.
    return true;
}

void CEffectsChain::processAfterLowFilter(float* block, unsigned frames) {
    const int count = static_cast<int>(frames);
    if (highFilterActive_) {
        highFilterUnit_.process(block, count);
    }
    if (enhanceActive_) {
        dsp::ParametricEq::processInSeries(enhanceLow_, enhanceHigh_, block, count);
    }
    if (hasNoiseFilter_) {
        noiseFilterUnit_.process(block, count);
    }
}

bool CEffectsChain::close() {
    open_ = false;
    hasNoiseFilter_ = false;
    return true;
}
