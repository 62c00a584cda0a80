#include "core/model/BilateralLocal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/model/Archive.h"

CBilateralLocal::CBilateralLocal() {
    strength.init(TypePropertyMode::Value, "Stength", "%", "%.0f", false, 0, 100);
    rate.init(TypePropertyMode::Value, "Rate", "CPM", "%.0f", false, 1, 1200);
    resetDefaults();
}

void CBilateralLocal::resetDefaults() {
    enabled = false;
    invert = false;
    cubic = false;
    ownRate = false;
    strength.setValue(100);
    rate.setValue(60);
}

void CBilateralLocal::copyFrom(const CBilateralLocal& other) {
    enabled = other.enabled.load();
    invert = other.invert.load();
    cubic = other.cubic.load();
    ownRate = other.ownRate.load();
    strength.copyFrom(other.strength);
    rate.copyFrom(other.rate);
}

void CBilateralLocal::Serialize(CArchive& ar) {
    if (ar.isStoring()) {
        ar << enabled.load() << invert.load() << cubic.load() << ownRate.load();
        strength.Serialize(ar);
        rate.Serialize(ar);
        return;
    }
    bool flags[4] = {};
    for (bool& flag : flags)
        ar >> flag;
    enabled = flags[0];
    invert = flags[1];
    cubic = flags[2];
    ownRate = flags[3];
    strength.Serialize(ar);
    if (ar.getDocumentVersion() < 6000) {
        CSmartProperty dropped;
        dropped.Serialize(ar);
    }
    rate.Serialize(ar);
}

void CBilateralLocal::start(const CBilateralGlobal* stepper, FrameCount position, int sampleRate,
                            FrameCount segmentStartFrame, FrameCount segmentEndFrame) {
    run_.start(stepper, position, sampleRate, segmentStartFrame, segmentEndFrame);
}

const CModulationCycle& CBilateralLocal::currentCycle() {
    return run_.currentCycle(ownRate.load(), [this] {
        double perMinute = std::max(rate.evaluate(run_.segmentTime()), 1.0);
        return perMinute / 60.0;
    });
}

void CBilateralLocal::process(double& left, double& right) {
    if (!enabled.load())
        return;
    const CModulationCycle& cycle = currentCycle();
    double phase = run_.phaseIn(cycle);
    double s = std::sin(2.0 * std::numbers::pi * phase);
    double d = strength.evaluate(run_.segmentTime()) / 100.0;
    double e = (s + 1.0) * 0.5 * d + (1.0 - d) * 0.5;
    double f = 1.0 - e;
    if (cubic.load()) {
        e = e * e * e;
        f = f * f * f;
    }
    if (invert.load()) {
        e = 1.0 - e;
        f = 1.0 - f;
    }
    left *= e > 0.5 ? 1.0 : 2.0 * e;
    right *= f > 0.5 ? 1.0 : 2.0 * f;
    run_.advance();
}
