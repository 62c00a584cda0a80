#include "core/music/Music.h"

#include "core/base/Random.h"
#include "core/music/MidiSynth.h"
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
    params.copyComposition(other.params);
    synth = other.synth;
    activePerformerCount = other.activePerformerCount;
    performers = other.performers;
    pattern = other.pattern;
    currentChord = other.currentChord;
    sampleRate = other.sampleRate;
    framesPlayed = other.framesPlayed;
    position = other.position;
    bar = other.bar;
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
    synth = nullptr;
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

void CMusic::reserveForPlay() {
    pattern.params = &params;
    pattern.reserveForPlay();
    for (CMusicPerformer& performer : performers)
        performer.reserveForPlay(params);
}

bool CMusic::start(CMidiSynth* newSynth, int newSampleRate) {
    position = 0.0;
    sampleRate = newSampleRate;
    framesPlayed = 0;
    params.tempo = 0.5;
    pattern.reset(&params);
    synth = newSynth;
    activePerformerCount =
        std::min(std::max(activePerformerCount, 0), static_cast<std::int32_t>(performers.size()));
    for (int i = 0; i < activePerformerCount; ++i) {
        CMusicPerformer& performer = performers[static_cast<std::size_t>(i)];
        if (!performer.percussion && synth)
            synth->setProgram(performer.channel, performer.instrument);
        performer.resetForPlay(&params);
        performer.beginPhrase(pattern.currentPhrase, false);
    }
    if (synth)
        synth->setDrumKit(params.drumKit);
    const auto& chords = pattern.currentPhrase.chords;
    const auto cursor = static_cast<std::size_t>(pattern.currentPhrase.chordCursor);
    currentChord = cursor < chords.size() ? chords[cursor] : CMusicChord{};
    stopFlag = false;
    bar = 0;
    return true;
}

bool CMusic::step() {
    const double a = 240.0 / sampleRate * params.tempo / 60.0;

    bool phraseEnded = false;
    chordChanged = false;
    CMusicPhrase& phrase = pattern.currentPhrase;
    if (currentChord.length <= 0.0 && !phrase.chords.empty()) {
        ++phrase.chordCursor;
        if (phrase.chordCursor >= static_cast<int>(phrase.chords.size())) {
            phrase.chordCursor = 0;
            phraseEnded = true;
        }
        const double left = currentChord.length;
        currentChord = phrase.chords[static_cast<std::size_t>(phrase.chordCursor)];
        currentChord.length += left;
        chordChanged = true;
    }
    if (phraseEnded)
        pattern.advance();
    newPatternPhrase = phraseEnded && pattern.repetitionCounter == 0;

    for (int i = 0; i < activePerformerCount; ++i) {
        CMusicPerformer& performer = performers[static_cast<std::size_t>(i)];
        if (phraseEnded)
            performer.beginPhrase(pattern.currentPhrase, newPatternPhrase);
        if (performer.remainingNote <= 0.0 && !performer.notes.empty()) {
            ++performer.noteCursor;
            if (performer.noteCursor >= static_cast<int>(performer.notes.size()) ||
                performer.noteCursor < 0)
                performer.noteCursor = 0;
            const CMusicNote& note =
                performer.notes[static_cast<std::size_t>(performer.noteCursor)];
            performer.currentPitch = note.pitch;
            performer.noteStart = position + performer.remainingNote;
            performer.remainingNote += note.length;
        }
        if (performer.remainingGate <= 0.0) {
            if (!performer.released && !performer.percussion && performer.currentPitch != -1) {
                if (synth)
                    synth->playNote(performer.channel, performer.soundingPitch, 0.0);
                performer.released = true;
            }
            double gate = performer.remainingNote;
            if (!performer.percussion) {
                const CMusicInstrument* row = performer.instrumentRow();
                const bool decaying = row ? row->decaying : false;
                const double f = decaying ? (params.drums != 0.0 ? 0.15 : 0.75) : 1.5;
                gate += params.ambience * getRandom01() * f * performer.remainingNote;
            }
            performer.remainingGate = gate;
            if (!admits(performer, i))
                performer.currentPitch = -1;
            attack(performer);
        }
        performer.remainingNote -= a;
        performer.remainingGate -= a;
    }

    currentChord.length -= a;
    framesPlayed += 240;
    position += a;
    bar = static_cast<std::int32_t>(position / params.beatsPerBar);
    return true;
}

bool CMusic::admits(CMusicPerformer& performer, int index) {
    if (performer.percussion) {
        int count = 1;
        for (int k = 0; k < activePerformerCount; ++k) {
            const CMusicPerformer& other = performers[static_cast<std::size_t>(k)];
            if (k == index || !other.percussion)
                continue;
            if (position - other.noteStart <= params.gridStep) {
                if (count >= params.drumLimit)
                    return false;
                ++count;
            }
        }
        return true;
    }
    const int p = performer.currentPitch;
    if (p == -1)
        return true;
    if (p < performer.lowestPitch || p > performer.highestPitch)
        return false;
    const CMusicPerformer* leader = performers.empty() ? nullptr : &performers.front();
    for (const CMusicPerformer& candidate : performers) {
        if (candidate.pitchMode == PhraseModeCopy) {
            leader = &candidate;
            break;
        }
    }
    if (leader && p % 12 == leader->currentPitch % 12 && getRandom01() <= params.melody)
        return true;
    if (!currentChord.hasTone(p, params.scale))
        return getRandom01() > params.harmony;
    return true;
}

double CMusic::melodicLevel(const CMusicPerformer& performer) {
    const CMusicInstrument* row = performer.instrumentRow();
    const double u = row ? row->volume : 1.0;
    const bool decaying = row ? row->decaying : false;
    const double w = decaying ? 0.33 : 0.1;
    const double c = params.percussions;
    const double f = decaying ? std::pow(c < 0.5 ? 2 * c : 1.0, 0.4)
                              : std::pow(c >= 0.5 ? 1 - 2 * (c - 0.5) : 1.0, 0.6);
    const double d = params.drums;
    const double h = std::pow(d >= 0.5 ? 1 - 2 * (d - 0.5) : 1.0, 0.5);
    const double l = params.performerCount * params.performersShare;
    const double level = (2 - l / 127) * h * f * u * (getRandom01() * w + 1 - w) * performer.level;
    return performer.channel >= static_cast<int>(l) ? 0.0 : level;
}

void CMusic::attack(CMusicPerformer& performer) {
    if (performer.currentPitch == -1)
        return;
    switch (params.positionMode) {
    case 2:
        performer.pan = getRandom01();
        break;
    case 1:
        performer.pan = std::min(std::max(performer.pan - 0.1 + 0.2 * getRandom01(), 0.0), 1.0);
        break;
    default:
        break;
    }
    if (synth)
        synth->setPan(performer.channel, performer.pan);
    if (performer.percussion) {
        const double drums = params.drums;
        const double level = std::pow(drums < 0.5 ? 2 * drums : 1.0, 0.65);
        if (synth)
            synth->playDrum(performer.instrument, level);
    } else {
        const double level = melodicLevel(performer);
        if (synth)
            synth->playNote(performer.channel, performer.currentPitch, level);
    }
    performer.released = false;
    performer.soundingPitch = performer.currentPitch;
}

bool CMusic::stop() {
    for (int i = 0; i < activePerformerCount; ++i) {
        CMusicPerformer& performer = performers[static_cast<std::size_t>(i)];
        if (!performer.percussion && performer.currentPitch != -1) {
            if (synth)
                synth->playNote(performer.channel, performer.soundingPitch, 0.0);
            performer.released = true;
        }
    }
    return true;
}
