/*
 * Pans a stereo frame by a sine: the follower gives the phase, strength the depth. Call start
 * first; process reads the block through the pointer kept there.
 */
#include "core/engine/BilateralRun.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/SessionStepper.h"

void CBilateralRun::start(const CBilateralLocal& block, const CBilateralGlobal* stepper,
                          FrameCount position, int sampleRate, FrameCount segmentStartFrame,
                          FrameCount segmentEndFrame) {
    block_ = &block;
    strength_.start(block.strength, sampleRate);
    rate_.start(block.rate, sampleRate);
    follower_.start(stepper, position, sampleRate, segmentStartFrame, segmentEndFrame);
}

const CModulationCycle& CBilateralRun::currentCycle() {
    return follower_.currentCycle(block_->ownRate.load(), [this] {
        // The floor of 1 keeps the rate above zero; 30 a minute gives 0.5 a second.
        double perMinute = std::max(rate_.evaluate(follower_.segmentTime()), 1.0);
        return perMinute / 60.0;
    });
}

void CBilateralRun::process(double& left, double& right) {
    if (!block_->enabled.load())
        return;
    const CModulationCycle& cycle = currentCycle();
    double phase = follower_.phaseIn(cycle);
    double s = std::sin(2.0 * std::numbers::pi * phase);
    double d = strength_.evaluate(follower_.segmentTime()) / 100.0;
    // e swings around 0.5: with s = 1 and d = 0.5 it is 0.75 and f 0.25, so left stays and right
    // is halved.
    double e = (s + 1.0) * 0.5 * d + (1.0 - d) * 0.5;
    double f = 1.0 - e;
    if (block_->cubic.load()) {
        e = e * e * e;
        f = f * f * f;
    }
    // After cubing, e + f is no longer 1, so this is no mere swap: a centred 0.125 becomes 0.875
    // on both sides.
    if (block_->invert.load()) {
        e = 1.0 - e;
        f = 1.0 - f;
    }
    left *= e > 0.5 ? 1.0 : 2.0 * e;
    right *= f > 0.5 ? 1.0 : 2.0 * f;
    follower_.advance();
}
