#pragma once

#include "core/music/MusicChord.h"
#include "core/music/MusicLevels.h"
#include "core/music/MusicParams.h"
#include "core/music/MusicPatternRun.h"
#include "core/music/MusicPerformerRun.h"

#include <cstdint>
#include <vector>

class CMidiSynth;
class CMusic;

// One performance of a piece, tick by tick. It plays a copy of the piece and keeps all it
// changes while it plays, so that the piece itself is only read, and only while loading.
class CMusicPerformance {
public:
    CMusicPerformance() = default;
    CMusicPerformance(const CMusicPerformance&) = delete;
    CMusicPerformance& operator=(const CMusicPerformance&) = delete;

    // Copies piece with room for everything start and step build, so that a performance
    // allocates nothing. The levels stay as they were set.
    void load(const CMusic& piece);
    bool start(CMidiSynth* synth, int sampleRate, const CMusicInstrumentCatalogue* catalogue);
    bool step();
    // Releases the notes that sound.
    bool stop();

    void setHarmony(double value) { levels_.harmony = value; }
    void setMelody(double value) { levels_.melody = value; }
    void setPercussions(double value) { levels_.percussions = value; }
    void setDrums(double value) { levels_.drums = value; }
    void setAmbience(double value) { levels_.ambience = value; }
    void setPerformers(double share) { levels_.performersShare = share; }
    void setTempo(double beatsPerMinute) { levels_.tempo = beatsPerMinute; }

    const CMusicParams& params() const { return params_; }
    const std::vector<CMusicPerformerRun>& performers() const { return performers_; }
    const CMusicPatternRun& pattern() const { return pattern_; }
    const CMusicChord& currentChord() const { return currentChord_; }
    std::int64_t framesPlayed() const { return framesPlayed_; }
    double position() const { return position_; }

private:
    bool admits(CMusicPerformerRun& performer, int index);
    void attack(CMusicPerformerRun& performer);
    double melodicLevel(const CMusicPerformerRun& performer);

    CMusicParams params_;
    CMusicLevels levels_;
    CMidiSynth* synth_ = nullptr;
    std::int32_t activePerformerCount_ = 0;
    std::vector<CMusicPerformerRun> performers_;
    CMusicPatternRun pattern_;
    CMusicChord currentChord_;
    std::int32_t sampleRate_ = 44100;
    std::int64_t framesPlayed_ = 0;
    double position_ = 0.0; // beats since start
};
