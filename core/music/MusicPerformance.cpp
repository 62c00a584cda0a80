#include "core/music/MusicPerformance.h"

#include "core/base/Random.h"
#include "core/music/MidiSynth.h"
#include "core/music/Music.h"

#include <algorithm>
#include <cmath>

void CMusicPerformance::load(const CMusic& piece) {
    params_ = piece.params;
    activePerformerCount_ = piece.activePerformerCount;
    performers_.resize(piece.performers.size());
    for (std::size_t i = 0; i < performers_.size(); ++i)
        performers_[i].load(piece.performers[i], &params_);
    pattern_.load(piece.pattern, &params_);
}

bool CMusicPerformance::start(CMidiSynth* synth, int sampleRate,
                              const CMusicInstrumentCatalogue* catalogue) {
    position_ = 0.0;
    sampleRate_ = sampleRate;
    framesPlayed_ = 0;
    levels_.tempo = 0.5;
    params_.catalogue = catalogue;
    pattern_.reset();
    synth_ = synth;
    activePerformerCount_ =
        std::min(std::max(activePerformerCount_, 0), static_cast<std::int32_t>(performers_.size()));
    for (int i = 0; i < activePerformerCount_; ++i) {
        CMusicPerformerRun& performer = performers_[static_cast<std::size_t>(i)];
        if (!performer.part.percussion && synth_)
            synth_->setProgram(performer.part.channel, performer.part.instrument);
        performer.reset();
        performer.beginPhrase(pattern_.currentPhrase, false);
    }
    if (synth_)
        synth_->setDrumKit(params_.drumKit);
    const auto& chords = pattern_.currentPhrase.chords;
    const auto cursor = static_cast<std::size_t>(pattern_.chordCursor);
    currentChord_ = cursor < chords.size() ? chords[cursor] : CMusicChord{};
    return true;
}

bool CMusicPerformance::step() {
    const double a = 240.0 / sampleRate_ * levels_.tempo / 60.0;

    bool phraseEnded = false;
    CMusicPhrase& phrase = pattern_.currentPhrase;
    std::int32_t& cursor = pattern_.chordCursor;
    if (currentChord_.length <= 0.0 && !phrase.chords.empty()) {
        ++cursor;
        if (cursor >= static_cast<int>(phrase.chords.size())) {
            cursor = 0;
            phraseEnded = true;
        }
        const double left = currentChord_.length;
        currentChord_ = phrase.chords[static_cast<std::size_t>(cursor)];
        currentChord_.length += left;
    }
    if (phraseEnded)
        pattern_.advance();
    const bool newPatternPhrase = phraseEnded && pattern_.repetitionCounter == 0;

    for (int i = 0; i < activePerformerCount_; ++i) {
        CMusicPerformerRun& performer = performers_[static_cast<std::size_t>(i)];
        const CMusicPerformer& part = performer.part;
        if (phraseEnded)
            performer.beginPhrase(pattern_.currentPhrase, newPatternPhrase);
        if (performer.remainingNote <= 0.0 && !part.notes.empty()) {
            ++performer.noteCursor;
            if (performer.noteCursor >= static_cast<int>(part.notes.size()) ||
                performer.noteCursor < 0)
                performer.noteCursor = 0;
            const CMusicNote& note = part.notes[static_cast<std::size_t>(performer.noteCursor)];
            performer.currentPitch = note.pitch;
            performer.noteStart = position_ + performer.remainingNote;
            performer.remainingNote += note.length;
        }
        if (performer.remainingGate <= 0.0) {
            if (!performer.released && !part.percussion && performer.currentPitch != -1) {
                if (synth_)
                    synth_->playNote(part.channel, performer.soundingPitch, 0.0);
                performer.released = true;
            }
            double gate = performer.remainingNote;
            if (!part.percussion) {
                const CMusicInstrument* row = part.instrumentRow();
                const bool decaying = row ? row->decaying : false;
                const double f = decaying ? (levels_.drums != 0.0 ? 0.15 : 0.75) : 1.5;
                gate += levels_.ambience * getRandom01() * f * performer.remainingNote;
            }
            performer.remainingGate = gate;
            if (!admits(performer, i))
                performer.currentPitch = -1;
            attack(performer);
        }
        performer.remainingNote -= a;
        performer.remainingGate -= a;
    }

    currentChord_.length -= a;
    framesPlayed_ += 240;
    position_ += a;
    return true;
}

bool CMusicPerformance::admits(CMusicPerformerRun& performer, int index) {
    if (performer.part.percussion) {
        int count = 1;
        for (int k = 0; k < activePerformerCount_; ++k) {
            const CMusicPerformerRun& other = performers_[static_cast<std::size_t>(k)];
            if (k == index || !other.part.percussion)
                continue;
            if (position_ - other.noteStart <= params_.gridStep) {
                if (count >= params_.drumLimit)
                    return false;
                ++count;
            }
        }
        return true;
    }
    const int p = performer.currentPitch;
    if (p == -1)
        return true;
    if (p < performer.part.lowestPitch || p > performer.part.highestPitch)
        return false;
    const CMusicPerformerRun* leader = performers_.empty() ? nullptr : &performers_.front();
    for (const CMusicPerformerRun& candidate : performers_) {
        if (candidate.part.pitchMode == PhraseModeCopy) {
            leader = &candidate;
            break;
        }
    }
    if (leader && p % 12 == leader->currentPitch % 12 && getRandom01() <= levels_.melody)
        return true;
    if (!currentChord_.hasTone(p, params_.scale))
        return getRandom01() > levels_.harmony;
    return true;
}

double CMusicPerformance::melodicLevel(const CMusicPerformerRun& performer) {
    const CMusicInstrument* row = performer.part.instrumentRow();
    const double u = row ? row->volume : 1.0;
    const bool decaying = row ? row->decaying : false;
    const double w = decaying ? 0.33 : 0.1;
    const double c = levels_.percussions;
    const double f = decaying ? std::pow(c < 0.5 ? 2 * c : 1.0, 0.4)
                              : std::pow(c >= 0.5 ? 1 - 2 * (c - 0.5) : 1.0, 0.6);
    const double d = levels_.drums;
    const double h = std::pow(d >= 0.5 ? 1 - 2 * (d - 0.5) : 1.0, 0.5);
    const double l = params_.performerCount * levels_.performersShare;
    const double level =
        (2 - l / 127) * h * f * u * (getRandom01() * w + 1 - w) * performer.part.level;
    return performer.part.channel >= static_cast<int>(l) ? 0.0 : level;
}

void CMusicPerformance::attack(CMusicPerformerRun& performer) {
    if (performer.currentPitch == -1)
        return;
    CMusicPerformer& part = performer.part;
    switch (params_.positionMode) {
    case 2:
        part.pan = getRandom01();
        break;
    case 1:
        part.pan = std::min(std::max(part.pan - 0.1 + 0.2 * getRandom01(), 0.0), 1.0);
        break;
    default:
        break;
    }
    if (synth_)
        synth_->setPan(part.channel, part.pan);
    if (part.percussion) {
        const double drums = levels_.drums;
        const double level = std::pow(drums < 0.5 ? 2 * drums : 1.0, 0.65);
        if (synth_)
            synth_->playDrum(part.instrument, level);
    } else {
        const double level = melodicLevel(performer);
        if (synth_)
            synth_->playNote(part.channel, performer.currentPitch, level);
    }
    performer.released = false;
    performer.soundingPitch = performer.currentPitch;
}

bool CMusicPerformance::stop() {
    for (int i = 0; i < activePerformerCount_; ++i) {
        CMusicPerformerRun& performer = performers_[static_cast<std::size_t>(i)];
        if (!performer.part.percussion && performer.currentPitch != -1) {
            if (synth_)
                synth_->playNote(performer.part.channel, performer.soundingPitch, 0.0);
            performer.released = true;
        }
    }
    return true;
}
