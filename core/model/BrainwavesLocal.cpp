#include "core/model/BrainwavesLocal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/model/Archive.h"

namespace {

constexpr double kMinimumFrequency = 0.1;

// Raised-cosine edges of an isochronic pulse with duty d, each 20 % of the on part.
double isochronicGain(double phase, double duty) {
    constexpr double pi = std::numbers::pi;
    double edge = 0.2 * duty;
    if (phase >= 0.0 && phase < edge)
        return (std::sin(phase / edge * pi + 1.5 * pi) + 1.0) / 2.0;
    if (phase >= duty - edge && phase < duty)
        return (std::sin((phase - (duty - edge)) / edge * pi + 0.5 * pi) + 1.0) / 2.0;
    if (phase >= edge && phase < duty - edge)
        return 1.0;
    return 0.0;
}

} // namespace

const char* getBrainwaveName(int kind) {
    static const char* const names[kBrainwaveKindCount] = {
        "Binaural Beat",
        "Monaural Beat",
        "Isochronic Beat",
        "Isochronic Beat (wide)",
        "Isochronic Beat (narrow)",
    };
    return kind >= 0 && kind < kBrainwaveKindCount ? names[kind] : "";
}

CBrainwavesLocal::CBrainwavesLocal() {
    strength.init(TypePropertyMode::Value, "Stength", "%", "%.0f", false, 0, 100);
    frequency.init(TypePropertyMode::Value, "Frequency", "Hz", "%.2f", true, 0.1, 100);
    resetDefaults();
}

void CBrainwavesLocal::resetDefaults() {
    enabled = false;
    kind = TypeBrainwave::BinauralBeat;
    ownFrequency = false;
    strength.setValue(40);
    frequency.setValue(4);
}

void CBrainwavesLocal::copyFrom(const CBrainwavesLocal& other) {
    enabled = other.enabled.load();
    kind = other.kind.load();
    ownFrequency = other.ownFrequency.load();
    strength.copyFrom(other.strength);
    frequency.copyFrom(other.frequency);
}

void CBrainwavesLocal::Serialize(CArchive& ar) {
    if (ar.isStoring()) {
        ar << enabled.load() << static_cast<std::int32_t>(kind.load()) << ownFrequency.load();
    } else {
        bool storedEnabled = false;
        bool storedOwn = false;
        ar >> storedEnabled;
        std::int32_t storedKind = ar.readInt32();
        ar >> storedOwn;
        if (storedKind < 0 || storedKind >= kBrainwaveKindCount)
            CArchive::throwBadFormat();
        enabled = storedEnabled;
        kind = storedKind;
        ownFrequency = storedOwn;
    }
    strength.Serialize(ar);
    frequency.Serialize(ar);
}

void CBrainwavesLocal::start(const CBrainwavesGlobal* stepper, FrameCount position, int sampleRate,
                             FrameCount segmentStartFrame, FrameCount segmentEndFrame) {
    run_.start(stepper, position, sampleRate, segmentStartFrame, segmentEndFrame);
}

double CBrainwavesLocal::ownFrequencyAt(FrameCount frame) {
    return std::max(frequency.evaluate(run_.segmentTimeAt(frame)), kMinimumFrequency);
}

const CModulationCycle& CBrainwavesLocal::currentCycle() {
    return run_.currentCycle(ownFrequency.load(),
                             [this] { return ownFrequencyAt(run_.getPosition()); });
}

double CBrainwavesLocal::getFrequencyAt(FrameCount frame) {
    if (run_.followsOwn(ownFrequency.load()))
        return ownFrequencyAt(frame);
    return std::max(run_.getStepper()->getCyclesPerSecondAt(frame), kMinimumFrequency);
}

bool CBrainwavesLocal::hasSteadyFrequency() const {
    if (run_.followsOwn(ownFrequency.load()))
        return frequency.getMode() == TypePropertyMode::Value;
    return run_.getStepper()->isSteady();
}

void CBrainwavesLocal::skip(FrameCount frames) {
    if (!enabled.load())
        return;
    // The own cycle still keeps its periods, for a kind changed while playing.
    run_.skip(frames, ownFrequency.load(), [this] { return ownFrequencyAt(run_.getPosition()); });
}

void CBrainwavesLocal::process(double& left, double& right) {
    if (!enabled.load())
        return;
    const CModulationCycle& cycle = currentCycle();
    depth_ = strength.evaluate(run_.segmentTime()) / 100.0;
    const int beatKind = kind.load();
    // The tone makes the binaural beat itself; the cycle and the strength above are still
    // read, as a random walk moves with every reading.
    if (beatKind == TypeBrainwave::BinauralBeat && toneBinaural) {
        run_.advance();
        return;
    }
    double phase = run_.phaseIn(cycle);
    double d = depth_;
    switch (beatKind) {
    case TypeBrainwave::BinauralBeat: {
        double a = (std::sin(2.0 * std::numbers::pi * phase) + 1.0) / 2.0;
        left *= 1.0 - (1.0 - a) * d;
        right *= 1.0 - a * d;
        break;
    }
    case TypeBrainwave::MonauralBeat: {
        double a = (std::sin(2.0 * std::numbers::pi * phase) + 1.0) / 2.0;
        double gain = 1.0 - (1.0 - a) * d;
        left *= gain;
        right *= gain;
        break;
    }
    case TypeBrainwave::IsochronicBeat:
    case TypeBrainwave::IsochronicWide:
    case TypeBrainwave::IsochronicNarrow: {
        double duty = beatKind == TypeBrainwave::IsochronicBeat   ? 0.5
                      : beatKind == TypeBrainwave::IsochronicWide ? 0.75
                                                                  : 0.25;
        double gain = 1.0 - (1.0 - isochronicGain(phase, duty)) * d;
        left *= gain;
        right *= gain;
        break;
    }
    default:
        break;
    }
    run_.advance();
}
