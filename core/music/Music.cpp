#include "core/music/Music.h"

#include "core/base/Random.h"
#include "core/music/NoteLengths.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr std::array<double, 4> kPitchModeThresholds{0.2, 0.5, 0.75, 1.0};
constexpr std::array<double, 4> kRhythmModeThresholds{0.1, 0.4, 0.7, 1.0};

int drawMode(const std::array<double, 4>& thresholds) {
    const double r = getRandom01();
    for (std::size_t i = 0; i < thresholds.size(); ++i) {
        if (r <= thresholds[i])
            return static_cast<int>(i);
    }
    return 3;
}

int pickFrom(std::initializer_list<int> keys) {
    const int i = static_cast<int>(getRandom01() * static_cast<double>(keys.size()));
    return *(keys.begin() + std::min(i, static_cast<int>(keys.size()) - 1));
}

const CMusicInstrument kNoInstrument{};
} // namespace

CMusic::CMusic() {
    pattern.currentPhrase = CMusicPhrase{};
    bindParams();
}

CMusic::CMusic(const CMusic& other) {
    *this = other;
}

CMusic& CMusic::operator=(const CMusic& other) {
    if (this == &other)
        return *this;
    params = other.params;
    activePerformerCount = other.activePerformerCount;
    performers = other.performers;
    pattern = other.pattern;
    bindParams();
    return *this;
}

void CMusic::bindParams() {
    pattern.params = &params;
    pattern.currentPhrase.params = &params;
    for (CMusicPhrase& phrase : pattern.phrases)
        phrase.params = &params;
    for (CMusicPerformer& performer : performers) {
        performer.params = &params;
        performer.firstPhrase.params = &params;
        performer.currentPhrase.params = &params;
    }
}

bool CMusic::generate() {
    pattern.build(&params);
    pattern.reset(&params);
    if (!params.instrumentSet.empty())
        createPerformers();
    else
        performers.clear();
    addPercussionPerformers();
    activePerformerCount = static_cast<std::int32_t>(performers.size());
    for (CMusicPerformer& performer : performers)
        performer.prepare();
    return true;
}

void CMusic::createPerformers() {
    performers.clear();
    performers.resize(static_cast<std::size_t>(std::max(params.performerCount, 0)));
    const int phraseBeats = params.barsPerPhrase * params.beatsPerBar;
    for (std::size_t i = 0; i < performers.size(); ++i) {
        CMusicPerformer& performer = performers[i];
        performer.params = &params;
        performer.channel = static_cast<std::int32_t>(i);
        performer.pitchMode = drawMode(kPitchModeThresholds);
        performer.rhythmMode = drawMode(kRhythmModeThresholds);
        performer.repeatPeriod = 2;
        if (performer.pitchMode == PhraseModeRepeat || performer.rhythmMode == PhraseModeRepeat) {
            const int exponent =
                static_cast<int>(getRandom01() * (std::log2(phraseBeats) - 1) + 1.5);
            performer.repeatPeriod = std::max(2, static_cast<int>(std::pow(2.0, exponent)));
        }
        const int setSize = static_cast<int>(params.instrumentSet.size());
        const int pick = std::min(static_cast<int>(getRandom01() * setSize), setSize - 1);
        performer.instrument = params.instrumentSet[static_cast<std::size_t>(pick)];
        const CMusicInstrument* found = performer.instrumentRow();
        const CMusicInstrument& row = found ? *found : kNoInstrument;

        const int low = std::max(row.lowestKey, static_cast<int>(24 + 24 * getRandom01()));
        const int high = std::min(row.highestKey, static_cast<int>(48 + 24 * getRandom01()));
        int centre = high - 6 + static_cast<int>(12 * getRandom01()) - (high - low) / 2;
        centre = std::min(std::max(centre, low), high);
        performer.lowestPitch = low;
        performer.highestPitch = high;
        performer.centrePitch = centre;

        performer.percussion = false;
        performer.baseLevel = ((1 - getRandom01()) * 0.6 + 0.2) * 0.7;
        performer.level = performer.baseLevel;
        performer.pan = getRandom01();

        if (performer.rhythmMode != PhraseModeCopy) {
            const auto [shortest, longest] = pickNoteLengths(params, !row.decaying);
            performer.shortestNote = static_cast<int>(shortest / params.gridStep);
            performer.longestNote = static_cast<int>(longest / params.gridStep);
        } else {
            performer.shortestNote = static_cast<int>(params.shortestNote / params.gridStep);
            performer.longestNote = static_cast<int>(params.longestNote / params.gridStep);
        }
    }
}

void CMusic::addPercussionPerformers() {
    const double s = params.shortestNote;
    const double top = std::min(2 * params.longestNote, 2.0);
    const auto add = [&](int key, int period, double shortest, double longest, double scale) {
        CMusicPerformer performer;
        performer.params = &params;
        performer.percussion = true;
        performer.instrument = key;
        performer.rhythmMode = PhraseModeRepeat;
        performer.lowestPitch = 0;
        performer.highestPitch = 0;
        performer.centrePitch = 0;
        performer.repeatPeriod = period;
        performer.shortestNote = static_cast<int>(shortest / params.gridStep);
        performer.longestNote = static_cast<int>(longest / params.gridStep);
        performer.channel = static_cast<std::int32_t>(performers.size());
        performer.baseLevel = (1 - 0.3 * getRandom01()) * scale;
        performer.level = performer.baseLevel;
        performers.push_back(std::move(performer));
    };
    add(35 + static_cast<int>(2 * getRandom01()), 2, 1.0, 2.0, 0.4);
    add(pickFrom({37, 38, 40}), 4, std::max(s / 2, 0.25), top, 0.7);
    for (int i = 0; i < 3; ++i)
        add(pickFrom({41, 43, 45, 47}), 2, std::max(s / 2, 0.5), top, 0.5);
}
