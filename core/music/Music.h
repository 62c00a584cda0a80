#pragma once

#include "core/music/MusicChord.h"
#include "core/music/MusicParams.h"
#include "core/music/MusicPattern.h"
#include "core/music/MusicPerformer.h"

#include <cstdint>
#include <vector>

class CMidiSynth;

// A composed piece with the parameters it came from; it performs itself tick by tick.
class CMusic {
public:
    CMusic();
    CMusic(const CMusic& other);
    CMusic& operator=(const CMusic& other);

    // Composes anew; the caller has pointed params.catalogue at a catalogue.
    bool generate();
    void createPerformers();
    void addPercussionPerformers();

    // Room for everything start and step build, so that a performance allocates nothing.
    void reserveForPlay();
    bool start(CMidiSynth* synth, int sampleRate);
    bool step();
    bool stop();

    // Reads or writes the composition record (core/music/MusicSerialize.h). Reading refuses
    // a damaged record with the archive's bad-format error; afterwards every performer read
    // is active.
    template <class Archive> void serialize(Archive& ar, int documentVersion);

    void setHarmony(double value) { params.harmony = value; }
    void setMelody(double value) { params.melody = value; }
    void setPercussions(double value) { params.percussions = value; }
    void setDrums(double value) { params.drums = value; }
    void setAmbience(double value) { params.ambience = value; }
    void setPerformers(double share) { params.performersShare = share; }
    void setTempo(double beatsPerMinute) { params.tempo = beatsPerMinute; }

    CMusicParams params;
    CMidiSynth* synth = nullptr;
    std::int32_t activePerformerCount = 0;
    std::vector<CMusicPerformer> performers;
    CMusicChord currentChord;
    bool chordChanged = false;
    bool newPatternPhrase = false;
    bool stopFlag = false;
    CMusicPattern pattern;
    std::int32_t sampleRate = 44100;
    std::int64_t framesPlayed = 0;
    double position = 0.0; // beats since start
    std::int32_t bar = 0;

private:
    // Points every nested params pointer at this piece's own parameters.
    void bindParams();
    bool admits(CMusicPerformer& performer, int index);
    void attack(CMusicPerformer& performer);
    double melodicLevel(const CMusicPerformer& performer);
};
